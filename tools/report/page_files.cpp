/*
 * Turns drawing into files a page at a time: BeginPage, the caller's drawing, EndPage, and
 * PutInPlace once after the last page. A PDF opens its file and surface on the first page and
 * keeps both until PutInPlace finishes the surface. SVG and PNG open new ones for each page and
 * let the surface go in EndPage, so an empty surface is what tells BeginPage to start a file. The
 * pages counter picks the current name, and files holds the opened files in the order of Names.
 */
#include "page_files.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <filesystem>

#include "app/version.h"

namespace {

// Pictures are drawn at 150 dots an inch, sharp enough to print.
constexpr double kPngScale = 150.0 / 72.0;

// A short write, as on a full disk, becomes an error status that reaches the caller through Sound.
cairo_status_t WriteTo(void* closure, const unsigned char* data, unsigned int length) {
    std::FILE* file = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool Sound(cairo_status_t status, const std::string& name, std::string& reason) {
    if (status == CAIRO_STATUS_SUCCESS) return true;
    reason = "cannot write " + name + ": " + cairo_status_to_string(status);
    return false;
}

// Rounds to the nearest pixel: a width of 841.89 points gives 1753.9, so 1754, and a height of
// 595.28 gives 1240.2, so 1240.
int Pixels(double points) { return static_cast<int>(points * kPngScale + 0.5); }

}  // namespace

PageFiles::PageFiles(PageFormat format_, std::string target_) : format(format_), target(std::move(target_)) {}

// Members go in reverse order of declaration: context, then surface, then files. A surface still
// open may write to its stream as it is destroyed, so files has to be declared before it.
PageFiles::~PageFiles() = default;

std::vector<std::string> PageFiles::Names(PageFormat format, const std::string& target, int pageCount) {
    if (format == PageFormat::Pdf) return {target};
    const std::filesystem::path path(target);
    const std::string stem = (path.parent_path() / path.stem()).string();
    std::vector<std::string> names;
    for (int page = 1; page <= pageCount; ++page) {
        names.push_back(stem + "-" + std::to_string(page) + path.extension().string());
    }
    return names;
}

bool PageFiles::OpenFile(const std::string& name, std::string& reason) {
    auto file = std::make_unique<FileBeside>();
    if (!file->Open(name, reason)) {
        reason = "cannot write " + name + ": " + reason;
        return false;
    }
    files.push_back(std::move(file));
    return true;
}

PageFiles::Surface PageFiles::MakeSurface() {
    std::FILE* stream = files.back()->Stream();
    switch (format) {
    case PageFormat::Pdf: {
        Surface pdf(cairo_pdf_surface_create_for_stream(WriteTo, stream, kWidth, kHeight));
        cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_TITLE, "Tarvane session report");
        cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_CREATOR,
                                       VersionLine("tarvane-report").c_str());
        return pdf;
    }
    case PageFormat::Svg:
        return Surface(cairo_svg_surface_create_for_stream(WriteTo, stream, kWidth, kHeight));
    case PageFormat::Png:
        break;
    }
    // This surface has no stream: EndPage encodes its pixels into the file once the page is drawn.
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Pixels(kWidth), Pixels(kHeight)));
}

cairo_t* PageFiles::BeginPage(std::string& reason) {
    ++pages;
    if (!surface) {
        const std::vector<std::string> names = Names(format, target, pages);
        if (!OpenFile(names.back(), reason)) return nullptr;
        surface = MakeSurface();
        context.reset(cairo_create(surface.get()));
        if (!Sound(cairo_status(context.get()), names.back(), reason)) return nullptr;
    }
    cairo_t* page = context.get();
    // A PDF uses one context for all its pages, so a transformation left by the page before is
    // dropped before white is painted over the whole page.
    cairo_identity_matrix(page);
    if (format == PageFormat::Png) cairo_scale(page, kPngScale, kPngScale);
    cairo_set_source_rgb(page, 1.0, 1.0, 1.0);
    cairo_paint(page);
    return page;
}

bool PageFiles::EndPage(std::string& reason) {
    const std::string name = Names(format, target, pages).back();
    if (format == PageFormat::Pdf) {
        cairo_show_page(context.get());
        return Sound(cairo_status(context.get()), name, reason);
    }
    if (format == PageFormat::Png) {
        cairo_surface_flush(surface.get());
        const cairo_status_t written =
            cairo_surface_write_to_png_stream(surface.get(), WriteTo, files.back()->Stream());
        context.reset();
        surface.reset();
        return Sound(written, name, reason);
    }
    return FinishSurface(reason);
}

bool PageFiles::FinishSurface(std::string& reason) {
    const std::string name = Names(format, target, pages).back();
    context.reset();
    if (!surface) return true;
    // Finishing writes out what cairo still holds, so the status is read after it and before the
    // surface is let go.
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    surface.reset();
    return Sound(status, name, reason);
}

bool PageFiles::PutInPlace(std::string& reason) {
    if (!FinishSurface(reason)) return false;
    const std::vector<std::string> names = Names(format, target, pages);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->PutInPlace(reason)) {
            reason = "cannot write " + names[i] + ": " + reason;
            return false;
        }
    }
    return true;
}
