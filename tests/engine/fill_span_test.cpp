// A row's span filled as the rasteriser fills it (some kinds several pixels at a time) against
// the same span filled one pixel at a time: every colour and depth bit must agree, for spans of
// every width and start, depth that passes, fails or ties lane by lane, and texture coordinates
// that are NaN, infinite, huge or beyond either end of the image.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/draw/raster_triangle.h"

namespace {

constexpr int kStride = 24;
constexpr int kRows = 3;
constexpr int kRow = 1;
constexpr int kTextureWidth = 7;
constexpr int kTextureHeight = 5;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Planes {
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
};

// What a pixel's depth holds, given the depth the span works out for it.
using DepthBefore = std::function<float(int pixel, float spanDepth)>;

Planes Before(const SpanAttributes& along, int firstX, const DepthBefore& depthBefore) {
    Planes planes{std::vector<std::uint32_t>(kStride * kRows), std::vector<float>(kStride * kRows)};
    for (int i = 0; i < kStride * kRows; ++i) planes.color[i] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 2246822519u >> 8);
    for (int x = 0; x < kStride; ++x) {
        const float k = static_cast<float>(x - firstX);
        planes.depth[kRow * kStride + x] = depthBefore(x, along.inverseDepth + k * along.inverseDepthStep);
    }
    return planes;
}

std::string FirstDifference(const Planes& got, const Planes& want) {
    if (got.color == want.color && std::memcmp(got.depth.data(), want.depth.data(), got.depth.size() * sizeof(float)) == 0) {
        return {};
    }
    for (std::size_t i = 0; i < got.color.size(); ++i) {
        const bool colour = got.color[i] != want.color[i];
        if (colour || std::bit_cast<std::uint32_t>(got.depth[i]) != std::bit_cast<std::uint32_t>(want.depth[i])) {
            return "pixel " + std::to_string(i % kStride) + " of row " + std::to_string(i / kStride) +
                   (colour ? ": colour" : ": depth");
        }
    }
    return {};
}

struct PaintCase {
    const char* name;
    Paint paint;
    bool depthTested = true;
};

std::vector<PaintCase> Paints(const std::vector<std::uint32_t>& texels, const std::vector<std::uint8_t>& indices,
                              const std::vector<std::uint32_t>& indexColours) {
    Paint colour;
    colour.colour = 0x00123456u;  // no alpha: the opaque fill must set it
    Paint words;
    words.texels = texels.data();
    words.width = kTextureWidth;
    words.height = kTextureHeight;
    Paint indexed = words;
    indexed.indices = indices.data();
    indexed.indexColours = indexColours.data();
    Paint alpha = indexed;
    alpha.alphaBlended = true;
    Paint ghost = indexed;
    ghost.ghost = true;
    return {{"one colour", colour},          {"texels", words},        {"indexed texels", indexed},
            {"indexed, alpha", alpha},       {"indexed, ghost", ghost}, {"indexed, no depth test", indexed, false},
            {"one colour, no depth test", colour, false}};
}

struct AlongCase {
    const char* name;
    SpanAttributes along;
};

const AlongCase kAlongs[] = {
    {"inside the image", {0.5f, 0.01f, 0.3f, 0.11f, 0.2f, 0.07f}},
    {"past both ends", {0.5f, 0.003f, -2.0f, 1.3f, 9.0f, -1.1f}},
    {"on the last texel and just past it", {1.0f, 0.0f, 6.0f, 0.0000005f, 4.0f, 0.0000005f}},
    // u / inverse depth is 3 exactly here, u * (1 / inverse depth) just under it: texel 2.
    {"on a texel's edge", {0x1.0003eep-1f, 0.0f, 0x1.8005e4p+0f, 0.0f, 0x1.8005e4p+0f, 0.0f}},
    {"NaN", {0.5f, 0.01f, kNaN, 0.1f, 1.0f, kNaN}},
    {"infinite", {0.5f, 0.01f, kInf, 0.1f, -kInf, 0.1f}},
    {"huge", {0.5f, 0.01f, 3e38f, 3e38f, -3e38f, -3e38f}},
    {"depth through zero", {-0.02f, 0.01f, 0.0f, 0.5f, 1.0f, -0.5f}},
    {"depth of minus zero", {-0.0f, -0.5f, 0.0f, 0.0f, 2.0f, 0.0f}},
    {"depth NaN", {kNaN, 0.01f, 1.0f, 0.1f, 1.0f, 0.1f}},
};

struct DepthCase {
    const char* name;
    DepthBefore before;
};

// A different choice for each pixel, so that every lane of a block sees every kind in turn.
int Scatter(int pixel) { return static_cast<int>(static_cast<unsigned>(pixel) * 2654435761u >> 28); }

const DepthCase kDepths[] = {
    {"everything passes", [](int, float) { return -kInf; }},
    {"reset depth", [](int, float) { return 0.0f; }},
    {"everything fails", [](int, float) { return kInf; }},
    {"ties fail", [](int, float spanDepth) { return spanDepth; }},
    {"blocks pass and fail", [](int pixel, float) { return (pixel / 3) % 2 == 0 ? kInf : -kInf; }},
    {"mixed lanes",
     [](int pixel, float spanDepth) {
         switch (Scatter(pixel) % 5) {
             case 0: return std::nextafter(spanDepth, -kInf);
             case 1: return std::nextafter(spanDepth, kInf);
             case 2: return spanDepth;
             case 3: return kNaN;
             default: return 0.0f;
         }
     }},
};

TEST(FillSpan, EqualsThePixelByPixelRuleBitForBit) {
    std::vector<std::uint32_t> texels(kTextureWidth * kTextureHeight);
    std::vector<std::uint8_t> indices(texels.size());
    std::vector<std::uint32_t> indexColours(texels.size());
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // Every texel its own colour, alpha bytes from 0 up.
        texels[i] = static_cast<std::uint32_t>(i * 37 % 256) << 24 | (static_cast<std::uint32_t>(i + 1) * 2654435761u >> 8);
        indices[i] = static_cast<std::uint8_t>(texels.size() - 1 - i);
        indexColours[indices[i]] = texels[i];
    }
    for (const PaintCase& paint : Paints(texels, indices, indexColours)) {
        for (const AlongCase& along : kAlongs) {
            for (const DepthCase& depth : kDepths) {
                for (int width = 1; width <= 17; ++width) {
                    for (int firstX = 0; firstX <= 3; ++firstX) {
                        const int lastX = firstX + width - 1;
                        Planes got = Before(along.along, firstX, depth.before);
                        Planes want = got;
                        FillSpan({got.color.data(), got.depth.data(), kStride, {}, paint.depthTested}, paint.paint,
                                 along.along, kRow, firstX, lastX);
                        FillSpanPixelByPixel({want.color.data(), want.depth.data(), kStride, {}, paint.depthTested},
                                             paint.paint, along.along, kRow, firstX, lastX);
                        ASSERT_EQ(FirstDifference(got, want), "")
                            << paint.name << ", " << along.name << ", " << depth.name << ": pixels " << firstX
                            << " to " << lastX;
                    }
                }
            }
        }
    }
}

}  // namespace
