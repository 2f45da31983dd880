#pragma once

#include <cstddef>
#include <vector>

#include "engine/draw/frame_signature.h"
#include "engine/draw/pixel_rect.h"

class Renderer;

// Draws each frame only where its drawing differs from the last frame's. A first pass of the
// frame's drawing signs its calls without drawing them; then each rectangle of the tiles whose
// signature moved is drawn again on its own, the rest of the framebuffer keeping what it holds.
// The first frame, the first after Forget, every frame while the renderer's caching is off and
// every frame after one that changed mostly are drawn whole, in one pass that signs as it draws.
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

    // Each rectangle costs a pass of the frame's drawing, about as much as drawing this many
    // pixels more, so rectangles are joined while that adds fewer pixels, and kept to a few.
    static constexpr std::size_t kMostPasses = 8;
    static constexpr long long kPassPixels = 100'000;
    // Each rectangle sent to the window costs a copy of its pixels and little more.
    static constexpr std::size_t kMostSent = 24;
    static constexpr long long kSentPixels = 2 * FrameSignature::kTile * FrameSignature::kTile;

private:
    void DrawWhole(Renderer& renderer, int width, int height, void (*draw)());
    void DrawChanged(Renderer& renderer, int width, int height, void (*draw)());
    // The moved tiles into `changed`, the rectangles to send, and `passes`, those to draw.
    void Gather();

    // "Mostly": at least this share of the frame.
    static constexpr long long kMostlyNumerator = 3;
    static constexpr long long kMostlyDenominator = 4;

    FrameSignature last;
    FrameSignature next;
    bool known = false;
    bool mostlyChanging = false;
    std::vector<PixelRect> changed;
    std::vector<PixelRect> passes;
};

// Joins rectangles, the pair whose bound adds the fewest pixels first (overlapping ones before
// all others), while there are more than `most` or a join adds at most `passPixels`.
void JoinToFew(std::vector<PixelRect>& rects, std::size_t most, long long passPixels);
