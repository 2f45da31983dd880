#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/draw/pixel_rect.h"
#include "engine/text/text_mask.h"

struct Framebuffer;

// The default font: a monospace face found through fontconfig ("DejaVu Sans Mono" first),
// rasterised with FreeType at a size that gives characters about 7 pixels wide on lines
// about 15 pixels high. Glyphs are rasterised once and cached.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // false with a message naming what to install when no usable font is found.
    bool Load(std::string& error);
    bool IsLoaded() const;

    // Draws with (left, top) the top-left corner of the line box; clipped to the framebuffer.
    void Draw(Framebuffer& target, int left, int top, std::string_view text, Color color) const;
    // The same pixels, only those inside `clip`.
    void Draw(Framebuffer& target, const PixelRect& clip, int left, int top, std::string_view text,
              Color color) const;
    // Holds every pixel that Draw of a text of `length` characters at (left, top) may change.
    PixelRect Reach(int left, int top, std::size_t length) const;
    // The coverage Draw would lay down, for drawing the same text again and again.
    TextMask Mask(std::string_view text) const;
    int Advance() const;
    int LineHeight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
