#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/file_beside.h"
#include "report_arguments.h"

// The report's pages as files: all in one PDF, or one SVG or PNG file a page ("report.png"
// becomes "report-1.png", "report-2.png", ...). Each is written beside its target and renamed
// into place only once every page has been drawn, so a report that fails leaves what was there.
class PageFiles {
public:
    // A4 landscape, in points; pages are drawn in points whatever the format.
    static constexpr double kWidth = 841.89;
    static constexpr double kHeight = 595.28;

    PageFiles(PageFormat format, std::string target);
    ~PageFiles();
    PageFiles(const PageFiles&) = delete;
    PageFiles& operator=(const PageFiles&) = delete;

    // The files a report of `pageCount` pages is written to.
    static std::vector<std::string> Names(PageFormat format, const std::string& target, int pageCount);

    // The context to draw the next page with, on white; null with the reason in words.
    cairo_t* BeginPage(std::string& reason);
    bool EndPage(std::string& reason);
    // Puts every file in place; false with the reason in words.
    bool PutInPlace(std::string& reason);

private:
    struct CairoDeleter {
        void operator()(cairo_t* context) const { cairo_destroy(context); }
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    using Context = std::unique_ptr<cairo_t, CairoDeleter>;
    using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

    bool OpenFile(const std::string& name, std::string& reason);
    Surface MakeSurface();
    bool FinishSurface(std::string& reason);

    PageFormat format;
    std::string target;
    int pages = 0;
    std::vector<std::unique_ptr<FileBeside>> files;
    Surface surface;
    Context context;
};
