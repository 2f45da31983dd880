#include "engine/line2d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/pixel_blend.h"

namespace {

// Within this range the stepping arithmetic below fits in 64 bits.
constexpr double kExactRange = 1 << 24;

struct Axis {
    std::int64_t start;  // coordinate of the first end
    std::int64_t sign;   // +1 or -1 towards the second end
    std::int64_t length; // distance to the second end along this axis
    std::int64_t low;    // the clip range, inclusive
    std::int64_t high;
};

Axis MakeAxis(std::int64_t from, std::int64_t to, int clipLow, int clipHighExclusive) {
    return {from, to < from ? -1 : 1, std::abs(to - from), clipLow, clipHighExclusive - 1};
}

// The steps i (offsets from the first end) at which start + sign * offset(i) is inside the
// clip range, given the offsets [lowOffset, highOffset] allowed there.
void OffsetsInside(const Axis& axis, std::int64_t& lowOffset, std::int64_t& highOffset) {
    if (axis.sign > 0) {
        lowOffset = axis.low - axis.start;
        highOffset = axis.high - axis.start;
    } else {
        lowOffset = axis.start - axis.high;
        highOffset = axis.start - axis.low;
    }
}

std::int64_t CeilDiv(std::int64_t numerator, std::int64_t positiveDivisor) {
    const std::int64_t quotient = numerator / positiveDivisor;
    return (numerator % positiveDivisor != 0 && numerator > 0) ? quotient + 1 : quotient;
}

// Steps along the major axis; the minor offset at step i is round-half-up(i * minor / major),
// that is floor((2 i minor + major) / (2 major)).
template <class Plot>
void StepLine(const Axis& major, const Axis& minor, Plot plot) {
    std::int64_t first = 0;
    std::int64_t last = major.length;
    std::int64_t low = 0;
    std::int64_t high = 0;
    OffsetsInside(major, low, high);
    first = std::max(first, low);
    last = std::min(last, high);
    OffsetsInside(minor, low, high);
    const std::int64_t twiceMajor = std::max<std::int64_t>(2 * major.length, 1);  // 1: a dot
    const std::int64_t twiceMinor = 2 * minor.length;
    if (minor.length == 0) {
        if (low > 0 || high < 0) return;
    } else {
        first = std::max(first, CeilDiv(twiceMajor * low - major.length, twiceMinor));
        last = std::min(last, CeilDiv(twiceMajor * (high + 1) - major.length, twiceMinor) - 1);
    }
    if (first > last) return;
    std::int64_t numerator = twiceMinor * first + major.length;
    std::int64_t offset = numerator / twiceMajor;
    std::int64_t remainder = numerator % twiceMajor;
    for (std::int64_t i = first; i <= last; ++i) {
        plot(major.start + major.sign * i, minor.start + minor.sign * offset);
        remainder += twiceMinor;
        if (remainder >= twiceMajor) {
            remainder -= twiceMajor;
            ++offset;
        }
    }
}

// Liang-Barsky: shortens a line to the exact range, for absurd coordinates only.
bool ShortenToExactRange(double& x1, double& y1, double& x2, double& y2) {
    double enter = 0.0;
    double leave = 1.0;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double towards[4] = {-dx, dx, -dy, dy};
    const double room[4] = {x1 + kExactRange, kExactRange - x1, y1 + kExactRange, kExactRange - y1};
    for (int side = 0; side < 4; ++side) {
        if (towards[side] == 0.0) {
            if (room[side] < 0.0) return false;
            continue;
        }
        const double t = room[side] / towards[side];
        if (towards[side] < 0.0) enter = std::max(enter, t);
        else leave = std::min(leave, t);
    }
    if (enter > leave) return false;
    const double startX = x1;
    const double startY = y1;
    x1 = startX + dx * enter;
    y1 = startY + dy * enter;
    x2 = startX + dx * leave;
    y2 = startY + dy * leave;
    return true;
}

}  // namespace

void DrawLine2D(const RasterTarget& target, int x1, int y1, int x2, int y2, std::uint32_t colour,
                bool ghost) {
    const PixelRect& clip = target.clip;
    if (clip.IsEmpty()) return;
    double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
    const bool exact = std::max({std::abs(fx1), std::abs(fy1), std::abs(fx2), std::abs(fy2)}) <= kExactRange;
    if (!exact && !ShortenToExactRange(fx1, fy1, fx2, fy2)) return;
    const std::int64_t ax = std::llround(fx1), ay = std::llround(fy1);
    const std::int64_t bx = std::llround(fx2), by = std::llround(fy2);
    const Axis xAxis = MakeAxis(ax, bx, clip.left, clip.right);
    const Axis yAxis = MakeAxis(ay, by, clip.top, clip.bottom);
    auto plot = [&](std::int64_t x, std::int64_t y) {
        std::uint32_t& pixel = target.color[static_cast<std::size_t>(y) * target.stride + static_cast<std::size_t>(x)];
        pixel = ghost ? BlendHalf(colour, pixel) : colour;
    };
    if (xAxis.length >= yAxis.length) {
        StepLine(xAxis, yAxis, plot);
    } else {
        StepLine(yAxis, xAxis, [&](std::int64_t y, std::int64_t x) { plot(x, y); });
    }
}
