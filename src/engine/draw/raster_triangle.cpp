#include "engine/draw/raster_triangle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/draw/pixel_blend.h"

namespace {

// Vertices snap to 1/256 pixel; edge values are exact 64-bit integers from there on.
constexpr int kSubpixelBits = 8;
constexpr std::int64_t kSubpixelOne = std::int64_t{1} << kSubpixelBits;
constexpr std::int64_t kSubpixelHalf = kSubpixelOne / 2;

struct FixedPoint {
    std::int64_t x;
    std::int64_t y;
};

FixedPoint ToFixed(const ScreenVertex& v) {
    return {std::llround(double{v.x} * kSubpixelOne), std::llround(double{v.y} * kSubpixelOne)};
}

// The floor of value / divisor (divisor > 0) and what is left, for a value that moves by the
// same step again and again: exact, with no division after the first.
struct FloorSteps {
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;  // 0 <= remainder < divisor
    std::int64_t divisor = 1;
    std::int64_t stepQuotient = 0;
    std::int64_t stepRemainder = 0;

    FloorSteps() = default;
    FloorSteps(std::int64_t value, std::int64_t step, std::int64_t by) : divisor(by) {
        Divide(value, quotient, remainder);
        Divide(step, stepQuotient, stepRemainder);
    }
    void Step() {
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= divisor) {
            ++quotient;
            remainder -= divisor;
        }
    }

private:
    void Divide(std::int64_t value, std::int64_t& q, std::int64_t& r) const {
        q = value / divisor;
        r = value % divisor;
        if (r < 0) {
            --q;
            r += divisor;
        }
    }
};

// One edge a -> b of a clockwise triangle: positive inside, evaluated at pixel centres. Along a
// row, pixel k is covered where margin + k * perPixel >= 0, margin being the edge's value at
// the row's first pixel less its threshold; the bound on k that follows is kept row by row.
struct Edge {
    std::int64_t perPixel = 0;
    std::int64_t perRow = 0;
    std::int64_t margin = 0;
    FloorSteps bound;  // floor(margin / |perPixel|)

    Edge(FixedPoint a, FixedPoint b, FixedPoint firstCentre) {
        const std::int64_t alongX = a.y - b.y;
        const std::int64_t alongY = b.x - a.x;
        perPixel = alongX * kSubpixelOne;
        perRow = alongY * kSubpixelOne;
        // Top and left edges own their pixels (threshold 0); the others need the value above 0.
        const bool topOrLeft = alongX > 0 || (alongX == 0 && alongY > 0);
        margin = alongX * (firstCentre.x - a.x) + alongY * (firstCentre.y - a.y) - (topOrLeft ? 0 : 1);
        if (perPixel != 0) bound = FloorSteps(margin, perRow, perPixel > 0 ? perPixel : -perPixel);
    }

    // Narrows [first, last], pixel offsets along the current row, to where this edge covers.
    void Narrow(std::int64_t& first, std::int64_t& last) const {
        if (perPixel > 0) {
            first = std::max(first, std::min(-bound.quotient, last + 1));  // k >= ceil(-margin / perPixel)
        } else if (perPixel < 0) {
            last = std::min(last, std::max(bound.quotient, first - 1));  // k <= floor(margin / -perPixel)
        } else if (margin < 0) {
            last = first - 1;
        }
    }

    void NextRow() {
        margin += perRow;
        if (perPixel != 0) bound.Step();
    }
};

// An attribute as a linear function of the screen position.
struct Plane {
    double atOrigin = 0.0;
    double perX = 0.0;
    double perY = 0.0;

    double At(double x, double y) const { return atOrigin + perX * x + perY * y; }
};

struct Planes {
    Plane inverseDepth, u, v;
};

Plane MakePlane(const double (&x)[3], const double (&y)[3], float fa, float fb, float fc) {
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double db = double{fb} - fa;
    const double dc = double{fc} - fa;
    Plane plane;
    plane.perX = (db * (y[2] - y[0]) - dc * (y[1] - y[0])) / area;
    plane.perY = (dc * (x[1] - x[0]) - db * (x[2] - x[0])) / area;
    plane.atOrigin = fa - plane.perX * x[0] - plane.perY * y[0];
    return plane;
}

enum class Blend { Opaque, Alpha, Ghost, AlphaGhost };

struct SpanJob {
    const RasterTarget& target;
    const Paint& paint;
};

// The texel holding a coordinate, clamped to the image before the conversion so that no
// rounding error (or NaN, which becomes 0) can reach an out-of-range integer.
inline int TexelIndex(float coordinate, float last) {
    return static_cast<int>(std::min(last, std::max(0.0f, coordinate)));
}

enum class Texture { None, Words, Indexed };

// The paint's colour at a texel, without its alpha byte being forced.
template <Texture kTexture>
std::uint32_t TexelColour(const Paint& paint, std::size_t texel) {
    if constexpr (kTexture == Texture::Indexed) return paint.indexColours[paint.indices[texel]];
    return paint.texels[texel];
}

template <Texture kTexture, Blend kBlend, bool kDepthTested>
void FillSpanPixels(const SpanJob& job, const SpanAttributes& span, int y, int firstX, int lastX) {
    constexpr bool kTextured = kTexture != Texture::None;
    const std::size_t row = static_cast<std::size_t>(y) * job.target.stride;
    std::uint32_t* color = job.target.color + row;
    float* depth = job.target.depth + row;
    // Local copies, so that the stores below cannot be taken to change them.
    const Paint paint = job.paint;
    const SpanAttributes along = span;
    const float lastColumn = static_cast<float>(paint.width - 1);
    const float lastRow = static_cast<float>(paint.height - 1);
    float k = 0.0f;  // pixels from the start, exact as a float
    for (int x = firstX; x <= lastX; ++x, k += 1.0f) {
        const float inverseDepth = along.inverseDepth + k * along.inverseDepthStep;
        if constexpr (kDepthTested) {
            if (!(inverseDepth > depth[x])) continue;
        }
        std::uint32_t source = paint.colour;
        if constexpr (kTextured) {
            const float viewDepth = 1.0f / inverseDepth;
            const int tx = TexelIndex((along.u + k * along.uStep) * viewDepth, lastColumn);
            const int ty = TexelIndex((along.v + k * along.vStep) * viewDepth, lastRow);
            source = TexelColour<kTexture>(paint, static_cast<std::size_t>(ty) * paint.width + tx);
        }
        if constexpr (kBlend == Blend::Opaque) {
            color[x] = source | 0xFF000000u;
        } else if constexpr (kBlend == Blend::Ghost) {
            color[x] = BlendHalf(source, color[x]);
        } else {
            std::uint32_t alpha = source >> 24;
            if (alpha == 0) continue;
            if constexpr (kBlend == Blend::AlphaGhost) alpha = (alpha + 1) / 2;
            color[x] = BlendAlpha((source & 0x00FFFFFFu) | alpha << 24, color[x]);
        }
        if constexpr (kDepthTested) depth[x] = inverseDepth;
    }
}

// Four floats, and four 32-bit lanes: the results of comparing floats (all bits set where
// true), texel coordinates and texel offsets.
using FloatQuad = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));
using IndexQuad = std::int32_t __attribute__((vector_size(16)));
using OffsetQuad = std::uint32_t __attribute__((vector_size(16)));

inline bool AnySet(LaneMask mask) {
    using Halves = std::uint64_t __attribute__((vector_size(16)));
    const Halves halves = reinterpret_cast<Halves>(mask);
    return (halves[0] | halves[1]) != 0;
}

// TexelIndex of four coordinates: std::max(0.0f, c) is 0 < c ? c : 0, so NaN becomes 0, and
// std::min(last, m) is m < last ? m : last.
inline IndexQuad TexelIndices(FloatQuad coordinate, FloatQuad last) {
    const FloatQuad zero{};
    const FloatQuad low = zero < coordinate ? coordinate : zero;
    return __builtin_convertvector(low < last ? low : last, IndexQuad);
}

inline FloatQuad Broadcast(float value) { return FloatQuad{value, value, value, value}; }

// Four pixels of an opaque depth-tested span, x to x + 3 at k to k + 3 pixels along, each lane
// working out exactly what FillSpanPixels works out for its pixel. The texels are still fetched one
// by one; lanes that fail the depth test keep their colour and depth.
template <Texture kTexture>
struct OpaqueQuads {
    std::uint32_t* color;
    float* depth;
    Paint paint;
    SpanAttributes along;
    FloatQuad lastColumn;
    FloatQuad lastRow;

    OpaqueQuads(const SpanJob& job, const SpanAttributes& span, int y)
        : color(job.target.color + static_cast<std::size_t>(y) * job.target.stride),
          depth(job.target.depth + static_cast<std::size_t>(y) * job.target.stride),
          paint(job.paint),
          along(span),
          lastColumn(Broadcast(static_cast<float>(job.paint.width - 1))),
          lastRow(Broadcast(static_cast<float>(job.paint.height - 1))) {}

    void Fill(int x, FloatQuad k) const {
        const FloatQuad inverseDepth = along.inverseDepth + k * along.inverseDepthStep;
        FloatQuad depths;
        std::memcpy(&depths, depth + x, sizeof depths);
        const LaneMask nearer = inverseDepth > depths;
        if (!AnySet(nearer)) return;
        PixelQuad source = PixelQuad{} + paint.colour;
        if constexpr (kTexture != Texture::None) {
            const FloatQuad viewDepth = 1.0f / inverseDepth;
            const IndexQuad tx = TexelIndices((along.u + k * along.uStep) * viewDepth, lastColumn);
            const IndexQuad ty = TexelIndices((along.v + k * along.vStep) * viewDepth, lastRow);
            // Images have at most 2^28 texels: every offset fits its lane.
            const OffsetQuad texel = reinterpret_cast<OffsetQuad>(ty) * static_cast<std::uint32_t>(paint.width) +
                                     reinterpret_cast<OffsetQuad>(tx);
            source = PixelQuad{TexelColour<kTexture>(paint, texel[0]), TexelColour<kTexture>(paint, texel[1]),
                               TexelColour<kTexture>(paint, texel[2]), TexelColour<kTexture>(paint, texel[3])};
        }
        StoreQuad(color + x, nearer ? source | 0xFF000000u : LoadQuad(color + x));
        depths = nearer ? inverseDepth : depths;
        std::memcpy(depth + x, &depths, sizeof depths);
    }
};

// An opaque depth-tested span four pixels at a time. What is left of a span of four or more is
// one more block ending at its last pixel, over pixels the one before already took: each of
// those now fails the strict depth test, its depth either its own, worked out the same way
// again, or one it failed against already. Shorter spans go one pixel at a time.
template <Texture kTexture>
void FillOpaqueQuads(const SpanJob& job, const SpanAttributes& span, int y, int firstX, int lastX) {
    if (lastX - firstX < 3) {
        FillSpanPixels<kTexture, Blend::Opaque, true>(job, span, y, firstX, lastX);
        return;
    }
    const OpaqueQuads<kTexture> quads(job, span, y);
    const FloatQuad lanes{0.0f, 1.0f, 2.0f, 3.0f};
    FloatQuad k = lanes;
    int x = firstX;
    for (; x + 3 <= lastX; x += 4, k += 4.0f) quads.Fill(x, k);
    if (x <= lastX) quads.Fill(lastX - 3, lanes + static_cast<float>(lastX - 3 - firstX));
}

using SpanFiller = void (*)(const SpanJob&, const SpanAttributes&, int, int, int);

enum class SpanWay { Fastest, PixelByPixel };

template <Texture kTexture, bool kDepthTested>
SpanFiller FillerFor(Blend blend, SpanWay way) {
    switch (blend) {
        case Blend::Opaque:
            if (kDepthTested && way == SpanWay::Fastest) return &FillOpaqueQuads<kTexture>;
            return &FillSpanPixels<kTexture, Blend::Opaque, kDepthTested>;
        case Blend::Alpha:
            return &FillSpanPixels<kTexture, Blend::Alpha, kDepthTested>;
        case Blend::Ghost:
            return &FillSpanPixels<kTexture, Blend::Ghost, kDepthTested>;
        case Blend::AlphaGhost:
            return &FillSpanPixels<kTexture, Blend::AlphaGhost, kDepthTested>;
    }
    return nullptr;
}

template <Texture kTexture>
SpanFiller FillerFor(Blend blend, bool depthTested, SpanWay way) {
    return depthTested ? FillerFor<kTexture, true>(blend, way) : FillerFor<kTexture, false>(blend, way);
}

SpanFiller ChooseFiller(const RasterTarget& target, const Paint& paint, SpanWay way) {
    const bool textured = paint.texels != nullptr;
    const bool alpha = textured && paint.alphaBlended;
    const Blend blend = alpha ? (paint.ghost ? Blend::AlphaGhost : Blend::Alpha)
                              : (paint.ghost ? Blend::Ghost : Blend::Opaque);
    if (!textured) return FillerFor<Texture::None>(blend, target.depthTested, way);
    if (paint.indices != nullptr) return FillerFor<Texture::Indexed>(blend, target.depthTested, way);
    return FillerFor<Texture::Words>(blend, target.depthTested, way);
}

SpanAttributes AlongRow(const Planes& planes, int y, int firstX) {
    const double startX = firstX + 0.5;
    const double centreY = y + 0.5;
    return {static_cast<float>(planes.inverseDepth.At(startX, centreY)), static_cast<float>(planes.inverseDepth.perX),
            static_cast<float>(planes.u.At(startX, centreY)), static_cast<float>(planes.u.perX),
            static_cast<float>(planes.v.At(startX, centreY)), static_cast<float>(planes.v.perX)};
}

bool WithinLimit(const ScreenVertex& v) {
    return std::abs(v.x) <= kRasterCoordinateLimit && std::abs(v.y) <= kRasterCoordinateLimit;
}

Planes MakePlanes(const FixedPoint (&p)[3], const ScreenVertex* (&v)[3]) {
    double x[3];
    double y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = static_cast<double>(p[i].x) / kSubpixelOne;
        y[i] = static_cast<double>(p[i].y) / kSubpixelOne;
    }
    return {MakePlane(x, y, v[0]->inverseDepth, v[1]->inverseDepth, v[2]->inverseDepth),
            MakePlane(x, y, v[0]->uOverDepth, v[1]->uOverDepth, v[2]->uOverDepth),
            MakePlane(x, y, v[0]->vOverDepth, v[1]->vOverDepth, v[2]->vOverDepth)};
}

}  // namespace

PixelRect RasterTriangle(const RasterTarget& target, const ScreenVertex& a, const ScreenVertex& b,
                         const ScreenVertex& c, const Paint& paint, Facing facing) {
    if (target.clip.IsEmpty() || !WithinLimit(a) || !WithinLimit(b) || !WithinLimit(c)) return {};
    const ScreenVertex* v[3] = {&a, &b, &c};
    FixedPoint p[3] = {ToFixed(a), ToFixed(b), ToFixed(c)};
    const std::int64_t area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0 || (area < 0 && facing == Facing::Clockwise)) return {};
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
    }

    // Pixels whose centres can lie inside, within the clip rectangle.
    const auto lowest = [&](auto coordinate) {
        return std::min({p[0].*coordinate, p[1].*coordinate, p[2].*coordinate});
    };
    const auto highest = [&](auto coordinate) {
        return std::max({p[0].*coordinate, p[1].*coordinate, p[2].*coordinate});
    };
    const std::int64_t firstX = std::max<std::int64_t>(
        target.clip.left, (lowest(&FixedPoint::x) - kSubpixelHalf) >> kSubpixelBits);
    const std::int64_t lastX = std::min<std::int64_t>(
        target.clip.right - 1, (highest(&FixedPoint::x) - kSubpixelHalf) >> kSubpixelBits);
    const std::int64_t firstY = std::max<std::int64_t>(
        target.clip.top, (lowest(&FixedPoint::y) - kSubpixelHalf) >> kSubpixelBits);
    const std::int64_t lastY = std::min<std::int64_t>(
        target.clip.bottom - 1, (highest(&FixedPoint::y) - kSubpixelHalf) >> kSubpixelBits);
    if (firstX > lastX || firstY > lastY) return {};

    const FixedPoint firstCentre{firstX * kSubpixelOne + kSubpixelHalf,
                                 firstY * kSubpixelOne + kSubpixelHalf};
    Edge edges[3] = {Edge(p[0], p[1], firstCentre), Edge(p[1], p[2], firstCentre),
                     Edge(p[2], p[0], firstCentre)};
    const Planes planes = MakePlanes(p, v);
    const SpanJob job{target, paint};
    const SpanFiller fill = ChooseFiller(target, paint, SpanWay::Fastest);
    for (std::int64_t y = firstY; y <= lastY; ++y) {
        std::int64_t first = 0;
        std::int64_t last = lastX - firstX;
        for (Edge& edge : edges) {
            edge.Narrow(first, last);
            edge.NextRow();
        }
        if (first <= last) {
            const int row = static_cast<int>(y);
            const int spanFirst = static_cast<int>(firstX + first);
            fill(job, AlongRow(planes, row, spanFirst), row, spanFirst, static_cast<int>(firstX + last));
        }
    }
    return {static_cast<int>(firstX), static_cast<int>(firstY), static_cast<int>(lastX) + 1,
            static_cast<int>(lastY) + 1};
}

void FillSpan(const RasterTarget& target, const Paint& paint, const SpanAttributes& along, int y, int firstX,
              int lastX) {
    ChooseFiller(target, paint, SpanWay::Fastest)({target, paint}, along, y, firstX, lastX);
}

void FillSpanPixelByPixel(const RasterTarget& target, const Paint& paint, const SpanAttributes& along, int y,
                          int firstX, int lastX) {
    ChooseFiller(target, paint, SpanWay::PixelByPixel)({target, paint}, along, y, firstX, lastX);
}
