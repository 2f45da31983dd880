/*
 * Keeps the drawn result of a list of textured quads so that it can be laid into later frames
 * instead of being drawn again. Keep copies the depth of the reached rectangle and has FindRuns
 * turn its colours into per-row runs, so the colour plane itself is not stored. Holds compares the
 * kept key with a new request and has to be asked before LayInto, which checks nothing itself.
 * LayInto then writes the runs either over cleared depth or through LayRow's per-pixel depth test.
 */
#include "engine/draw/quad_layer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/draw/pixel_span.h"
#include "engine/files/image.h"

namespace {

// Bit for bit: a corner or a camera setting of -0 instead of 0 may still move a pixel.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// SameBits compares raw bytes, so padding, whose content is unspecified, could make equal cameras
// differ.
static_assert(sizeof(Camera) == sizeof(PixelRect) + 6 * sizeof(Vector3), "a camera has no padding");
static_assert(sizeof(Vector3[4]) == 12 * sizeof(float), "corners have no padding");

}  // namespace

std::vector<QuadLayer::KeyQuad> QuadLayer::KeyOf(const std::vector<QuadCall>& quads) {
    std::vector<KeyQuad> keys;
    keys.reserve(quads.size());
    for (const QuadCall& quad : quads) {
        // The stamp is read now, so a later change of it makes Holds fail even though the image
        // pointer is the same.
        keys.push_back({quad.image, quad.image->Stamp(),
                        {quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]}});
    }
    return keys;
}

bool QuadLayer::Holds(const std::vector<QuadCall>& quads, const Camera& viewer, const PixelRect& clipped) const {
    if (!valid || !SameBits(camera, viewer) || clip != clipped || key.size() != quads.size()) return false;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const KeyQuad& kept = key[i];
        const QuadCall& quad = quads[i];
        // The kept pointer is only compared; the stamp is read through the caller's pointer, which
        // must not be null.
        if (kept.image != quad.image || kept.stamp != quad.image->Stamp() ||
            !SameBits(kept.corners, quad.corners)) {
            return false;
        }
    }
    return true;
}

void QuadLayer::Keep(const std::vector<QuadCall>& quads, const Camera& viewer, const PixelRect& clipped,
                     const PixelRect& reached, const std::uint32_t* colorPlane, const float* depthPlane,
                     int stride) {
    key = KeyOf(quads);
    camera = viewer;
    clip = clipped;
    area = reached;
    const std::size_t width = static_cast<std::size_t>(std::max(0, area.right - area.left));
    depth.clear();
    for (int y = area.top; y < area.bottom; ++y) {
        // The source is indexed by the plane's stride, but the copy is packed: with a width of 4,
        // the layer's third row starts at depth[8].
        const std::size_t row = static_cast<std::size_t>(y) * stride + area.left;
        depth.insert(depth.end(), depthPlane + row, depthPlane + row + width);
    }
    // Reads the area and depth set above, so it has to come after them.
    FindRuns(colorPlane, stride);
    valid = true;
}

namespace {

// Each pixel picked by a comparison, without branches, in blocks of eight so that compilers
// turn each block into vector code; the planes are told apart (restrict) so that nothing is
// reloaded between the picks.
void LayRow(std::uint32_t* __restrict color, float* __restrict depth, std::uint32_t colour,
            const float* __restrict layerDepth, int width) {
    constexpr int kBlock = 8;
    int x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        for (int k = 0; k < kBlock; ++k) {
            // Strictly greater, as in the rasteriser's depth test: on equal depth the pixel
            // already in the plane stays.
            const std::uint32_t nearer = layerDepth[x + k] > depth[x + k] ? ~0u : 0u;
            const std::uint32_t laidDepth = std::bit_cast<std::uint32_t>(layerDepth[x + k]);
            const std::uint32_t keptDepth = std::bit_cast<std::uint32_t>(depth[x + k]);
            color[x + k] = (colour & nearer) | (color[x + k] & ~nearer);
            depth[x + k] = std::bit_cast<float>((laidDepth & nearer) | (keptDepth & ~nearer));
        }
    }
    for (; x < width; ++x) {
        if (layerDepth[x] > depth[x]) {
            color[x] = colour;
            depth[x] = layerDepth[x];
        }
    }
}

}  // namespace

// Depth 0 is infinitely far: nothing was drawn there and nothing will be laid there.
void QuadLayer::FindRuns(const std::uint32_t* colorPlane, int stride) {
    const int width = std::max(0, area.right - area.left);
    runs.clear();
    rowRuns.clear();
    for (int y = area.top; y < area.bottom; ++y) {
        rowRuns.push_back(runs.size());
        const float* const rowDepth = depth.data() + static_cast<std::size_t>(y - area.top) * width;
        const std::uint32_t* const rowColor = colorPlane + static_cast<std::size_t>(y) * stride + area.left;
        for (int x = 0; x < width; ++x) {
            // A skipped pixel also ends the run: one colour at depths 0.5, 0.5, 0, 0.5 gives the
            // runs 0 to 2 and 3 to 4.
            if (rowDepth[x] == 0.0f) continue;
            // Only a run begun in this row may grow; otherwise one ending at column 5 in the row
            // above could swallow this row's pixel 5.
            Run* const last = runs.size() > rowRuns.back() ? &runs.back() : nullptr;
            if (last != nullptr && last->end == x && last->colour == rowColor[x]) {
                ++last->end;
            } else {
                runs.push_back({x, x + 1, rowColor[x]});
            }
        }
    }
    // A closing entry, so that the last row too finds its end at rowRuns[row + 1].
    rowRuns.push_back(runs.size());
}

void QuadLayer::LayInto(std::uint32_t* colorPlane, float* depthPlane, int stride, const PixelRect& within,
                        bool depthCleared) const {
    const std::size_t width = static_cast<std::size_t>(std::max(0, area.right - area.left));
    const PixelRect laid = area.Intersect(within);
    for (int y = laid.top; y < laid.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - area.top);
        if (depthCleared) {
            std::copy_n(depth.data() + row * width + (laid.left - area.left), laid.right - laid.left,
                        depthPlane + static_cast<std::size_t>(y) * stride + laid.left);
        }
        for (std::size_t i = rowRuns[row]; i < rowRuns[row + 1]; ++i) {
            // Runs count from the layer's left edge, the laid rectangle from the plane's. With
            // area.left 10 and laid columns 14 to 17, a run 2 to 9 is cut to 4 to 7.
            const int first = std::max(runs[i].first, laid.left - area.left);
            const int end = std::min(runs[i].end, laid.right - area.left);
            if (first >= end) continue;
            const std::size_t at = static_cast<std::size_t>(y) * stride + area.left + first;
            const std::size_t from = row * width + first;
            const auto count = static_cast<std::size_t>(end - first);
            if (depthCleared) {
                const std::uint32_t colour = runs[i].colour;
                ChangePixels(colorPlane + at, count, [colour](std::uint32_t) { return colour; });
            } else {
                LayRow(colorPlane + at, depthPlane + at, runs[i].colour, depth.data() + from, end - first);
            }
        }
    }
}
