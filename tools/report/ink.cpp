#include "ink.h"

namespace {

// The length of the UTF-8 character at text[i], or 0 when the bytes there are not one.
std::size_t CharacterLength(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF.
    const unsigned char second = byte(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

// Cairo takes only UTF-8 and stops drawing at the first text that is not: a label typed in
// another encoding shows its stray bytes as U+FFFD instead.
std::string AsUtf8(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        if (length == 0) {
            valid += "\uFFFD";
            ++i;
        } else {
            valid.append(text, i, length);
            i += length;
        }
    }
    return valid;
}

}  // namespace

namespace Ink {

void Use(cairo_t* page, Colour colour) { cairo_set_source_rgb(page, colour.r, colour.g, colour.b); }

void Font(cairo_t* page, double size, bool bold) {
    cairo_select_font_face(page, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(page, size);
}

double Width(cairo_t* page, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(page, AsUtf8(text).c_str(), &extents);
    return extents.x_advance;
}

void Text(cairo_t* page, double x, double baseline, const std::string& text, Align align) {
    if (align != Align::Left) {
        const double width = Width(page, text);
        x -= align == Align::Right ? width : width / 2.0;
    }
    cairo_move_to(page, x, baseline);
    cairo_show_text(page, AsUtf8(text).c_str());
}

std::string Fit(cairo_t* page, const std::string& text, double width) {
    if (Width(page, text) <= width) return text;
    // Cut whole characters of the text as it will be drawn.
    static const std::string kEllipsis = "\u2026";
    std::string cut = AsUtf8(text);
    while (!cut.empty() && Width(page, cut + kEllipsis) > width) {
        // One whole UTF-8 character: its continuation bytes, then its first byte.
        while (cut.size() > 1 && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        cut.pop_back();
    }
    return cut + kEllipsis;
}

void Line(cairo_t* page, double x0, double y0, double x1, double y1, double width) {
    cairo_set_line_width(page, width);
    cairo_move_to(page, x0, y0);
    cairo_line_to(page, x1, y1);
    cairo_stroke(page);
}

}  // namespace Ink
