#pragma once

#include <cstddef>
#include <vector>

#include "engine/draw/frame_signature.h"
#include "engine/draw/pixel_rect.h"

class Renderer;

// Draws each frame only where its drawing differs from the last frame's. A first pass of the
// frame's drawing signs its calls without drawing them; a second draws it held to the tiles
// whose signature moved, cut into rectangles that do not overlap, the rest of the framebuffer
// keeping what it holds. The first frame, the first after Forget, every frame while the
// renderer's caching is off and every frame after one that changed nearly all over are drawn
// whole, in one pass that signs as it draws.
//
// Whatever reaches the framebuffer through the renderer takes part by itself; drawing that
// bypasses the renderer, or whose pixels depend on anything but its calls' arguments, the
// camera, the images' stamps and the font, would not be seen to change.
class FrameRedraw {
public:
    // Runs `draw`, the frame's drawing, into a framebuffer of the given size through
    // `renderer`; returns the rectangles whose pixels may have changed, none when none did.
    const std::vector<PixelRect>& Draw(Renderer& renderer, int width, int height, void (*draw)());
    void Forget() { known = false; }

    // Each call of the drawing pass looks at every area, so past this many the tiles are
    // gathered in coarser blocks.
    static constexpr std::size_t kMostAreas = 64;
    // Each rectangle sent to the window costs the X server a copy of its pixels, and about as
    // much again as a copy of a few hundred pixels.
    static constexpr std::size_t kMostSent = 64;
    static constexpr long long kSentPixels = FrameSignature::kTile * FrameSignature::kTile / 2;

private:
    void DrawWhole(Renderer& renderer, int width, int height, void (*draw)());
    void DrawChanged(Renderer& renderer, int width, int height, void (*draw)());
    // The moved tiles into `changed`, the rectangles to send (with what the renderer changes
    // beyond them), and `areas`, those to draw.
    void Gather(const Renderer& renderer);

    // "Nearly all": at least this share of the frame. The pass that only signs costs about a
    // seventh of a frame drawn whole.
    static constexpr long long kMostlyNumerator = 7;
    static constexpr long long kMostlyDenominator = 8;

    FrameSignature last;
    FrameSignature next;
    bool known = false;
    bool mostlyChanging = false;
    std::vector<PixelRect> changed;
    std::vector<PixelRect> areas;
};

// Joins rectangles, the pair whose bound adds the fewest pixels first (overlapping ones before
// all others), while there are more than `most` or a join adds at most `joinPixels`. While
// there are more than kWeighedRects, only neighbours in the list are weighed, and the first
// cheapest pair of them joined.
void JoinToFew(std::vector<PixelRect>& rects, std::size_t most, long long joinPixels);
inline constexpr std::size_t kWeighedRects = 64;
