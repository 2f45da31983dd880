#include "engine/draw/line2d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <span>

#include "engine/draw/pixel_blend.h"

namespace {

// Within this range the stepping arithmetic below fits in 64 bits.
constexpr std::int64_t kExactRange = 1 << 24;

struct Axis {
    std::int64_t start;   // coordinate of the first end
    std::int64_t sign;    // +1 or -1 towards the second end
    std::int64_t length;  // distance to the second end along this axis
    std::int64_t low;     // the clip range, inclusive
    std::int64_t high;
};

Axis MakeAxis(std::int64_t from, std::int64_t to, int clipLow, int clipHighExclusive) {
    return {from, to < from ? -1 : 1, std::abs(to - from), clipLow, clipHighExclusive - 1};
}

// The offsets from the first end, counted towards the second, that lie in the clip range.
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

// The steps [first, last] at which the line is inside both axes' clip ranges. The minor
// offset at step i is floor((2 i minor + major) / (2 major)), which only grows with i.
bool VisibleSteps(const Axis& major, const Axis& minor, std::int64_t& first, std::int64_t& last) {
    std::int64_t low = 0;
    std::int64_t high = 0;
    OffsetsInside(major, low, high);
    first = std::max<std::int64_t>(0, low);
    last = std::min(major.length, high);
    OffsetsInside(minor, low, high);
    if (minor.length == 0) return low <= 0 && high >= 0 && first <= last;
    const std::int64_t twiceMajor = 2 * major.length;
    const std::int64_t twiceMinor = 2 * minor.length;
    first = std::max(first, CeilDiv(twiceMajor * low - major.length, twiceMinor));
    last = std::min(last, CeilDiv(twiceMajor * (high + 1) - major.length, twiceMinor) - 1);
    return first <= last;
}

bool Inside(const Axis& axis, std::int64_t end) {
    return std::min(axis.start, end) >= axis.low && std::max(axis.start, end) <= axis.high;
}

// Steps along the major axis, moving the minor coordinate by round-half-up(i * minor / major).
template <class Plot>
void StepLine(const Axis& major, const Axis& minor, bool wholeInside, Plot plot) {
    std::int64_t first = 0;
    std::int64_t last = major.length;
    if (!wholeInside && !VisibleSteps(major, minor, first, last)) return;
    const std::int64_t twiceMajor = std::max<std::int64_t>(2 * major.length, 1);  // 1: a dot
    const std::int64_t twiceMinor = 2 * minor.length;
    std::int64_t offset = 0;
    std::int64_t remainder = major.length;
    if (first > 0) {
        const std::int64_t numerator = twiceMinor * first + major.length;
        offset = numerator / twiceMajor;
        remainder = numerator % twiceMajor;
    }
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
    const double range = static_cast<double>(kExactRange);
    const double room[4] = {x1 + range, range - x1, y1 + range, range - y1};
    for (int side = 0; side < 4; ++side) {
        if (towards[side] == 0.0) {
            if (room[side] < 0.0) return false;
            continue;
        }
        const double t = room[side] / towards[side];
        if (towards[side] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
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

bool InExactRange(std::int64_t v) { return v >= -kExactRange && v <= kExactRange; }

// `count` pixels from `pixel` on, `step` apart.
void PaintRun(std::uint32_t* pixel, std::size_t count, std::size_t step, std::uint32_t colour, bool ghost) {
    if (ghost) {
        for (std::size_t i = 0; i < count; ++i, pixel += step) *pixel = BlendHalf(colour, *pixel);
    } else {
        for (std::size_t i = 0; i < count; ++i, pixel += step) *pixel = colour;
    }
}

// Rows `from` to `to`, either way round, of column x, within the clip.
void PaintColumn(const RasterTarget& target, std::int64_t x, std::int64_t from, std::int64_t to,
                 std::uint32_t colour, bool ghost) {
    const PixelRect& clip = target.clip;
    if (x < clip.left || x >= clip.right) return;
    const std::int64_t top = std::max<std::int64_t>(std::min(from, to), clip.top);
    const std::int64_t bottom = std::min<std::int64_t>(std::max(from, to), clip.bottom - 1);
    if (top > bottom) return;
    const auto stride = static_cast<std::size_t>(target.stride);
    PaintRun(target.color + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(x),
             static_cast<std::size_t>(bottom - top + 1), stride, colour, ghost);
}

// Columns `from` to `to`, either way round, of row y, within the clip.
void PaintRow(const RasterTarget& target, std::int64_t y, std::int64_t from, std::int64_t to, std::uint32_t colour,
              bool ghost) {
    const PixelRect& clip = target.clip;
    if (y < clip.top || y >= clip.bottom) return;
    const std::int64_t left = std::max<std::int64_t>(std::min(from, to), clip.left);
    const std::int64_t right = std::min<std::int64_t>(std::max(from, to), clip.right - 1);
    if (left > right) return;
    PaintRun(target.color + static_cast<std::size_t>(y) * target.stride + static_cast<std::size_t>(left),
             static_cast<std::size_t>(right - left + 1), 1, colour, ghost);
}

// Where a line one column wide, from row `from` to row `to`, leaves its first column and
// enters its second: DrawLine2D steps a level line or one of a row as its two ends, and a
// steeper one along its rows, the round-half-up of i / length moving it to the second column
// from step (length + 1) / 2 on.
struct ColumnSplit {
    std::int64_t firstEnd;     // the first column holds from .. firstEnd
    std::int64_t secondStart;  // the second secondStart .. to
};

ColumnSplit SplitSegment(std::int64_t from, std::int64_t to) {
    const std::int64_t length = std::abs(to - from);
    if (length == 0) return {from, from};
    const std::int64_t sign = to < from ? -1 : 1;
    const std::int64_t firstColumn = (length + 1) / 2;  // steps in the first column
    return {from + sign * (firstColumn - 1), from + sign * firstColumn};
}

void PaintSegment(const RasterTarget& target, std::int64_t x, std::int64_t from, std::int64_t to,
                  std::uint32_t colour, bool ghost) {
    const ColumnSplit split = SplitSegment(from, to);
    PaintColumn(target, x, from, split.firstEnd, colour, ghost);
    PaintColumn(target, x + 1, split.secondStart, to, colour, ghost);
}

// Segments [first, end) one by one, as the line each is; the first ghosted when `firstGhost`.
void PaintSegments(const RasterTarget& target, int left, std::span<const std::int32_t> rows, std::int64_t first,
                   std::int64_t end, std::uint32_t colour, bool firstGhost) {
    const PixelRect& clip = target.clip;
    for (std::int64_t i = first; i < end; ++i) {
        const std::int64_t from = rows[static_cast<std::size_t>(i)];
        const std::int64_t to = rows[static_cast<std::size_t>(i) + 1];
        if (std::max(from, to) < clip.top || std::min(from, to) >= clip.bottom) continue;
        const std::int64_t x = left + i;
        const bool ghost = i == 0 && firstGhost;
        if (InExactRange(x) && InExactRange(x + 1) && InExactRange(from) && InExactRange(to)) {
            PaintSegment(target, x, from, to, colour, ghost);
        } else {  // shortened as the line would be
            DrawLine2D(target, static_cast<int>(x), static_cast<int>(from), static_cast<int>(x + 1),
                       static_cast<int>(to), colour, ghost);
        }
    }
}

// Segments [first, end), all in the exact range, a column at a time: column left + i holds
// the end of segment i - 1 and the start of segment i, one run through rows[i]. Painted in
// one colour, their order does not matter, but a ghosted first segment goes first, on its own.
void PaintColumns(const RasterTarget& target, int left, std::span<const std::int32_t> rows, std::int64_t first,
                  std::int64_t end, std::uint32_t colour, bool firstGhost) {
    const bool ghosted = firstGhost && first == 0;
    if (ghosted) PaintSegment(target, left, rows[0], rows[1], colour, true);
    for (std::int64_t i = ghosted ? 1 : first; i <= end; ++i) {
        const auto point = static_cast<std::size_t>(i);
        std::int64_t low = rows[point];
        std::int64_t high = low;
        if (i > first && !(ghosted && i == 1)) {
            const std::int64_t enters = SplitSegment(rows[point - 1], rows[point]).secondStart;
            low = std::min(low, enters);
            high = std::max(high, enters);
        }
        if (i < end) {
            const std::int64_t leaves = SplitSegment(rows[point], rows[point + 1]).firstEnd;
            low = std::min(low, leaves);
            high = std::max(high, leaves);
        }
        PaintColumn(target, left + i, low, high, colour, false);
    }
}

}  // namespace

void DrawLine2D(const RasterTarget& target, int x1, int y1, int x2, int y2, std::uint32_t colour,
                bool ghost) {
    const PixelRect& clip = target.clip;
    if (clip.IsEmpty()) return;
    std::int64_t ends[4] = {x1, y1, x2, y2};
    if (!std::all_of(std::begin(ends), std::end(ends), InExactRange)) {
        double shortened[4] = {double(x1), double(y1), double(x2), double(y2)};
        if (!ShortenToExactRange(shortened[0], shortened[1], shortened[2], shortened[3])) return;
        for (int i = 0; i < 4; ++i) ends[i] = std::llround(shortened[i]);
    }
    // A level or upright line is one run.
    if (ends[1] == ends[3]) return PaintRow(target, ends[1], ends[0], ends[2], colour, ghost);
    if (ends[0] == ends[2]) return PaintColumn(target, ends[0], ends[1], ends[3], colour, ghost);
    const Axis xAxis = MakeAxis(ends[0], ends[2], clip.left, clip.right);
    const Axis yAxis = MakeAxis(ends[1], ends[3], clip.top, clip.bottom);
    auto plot = [&](std::int64_t x, std::int64_t y) {
        std::uint32_t& pixel =
            target.color[static_cast<std::size_t>(y) * target.stride + static_cast<std::size_t>(x)];
        pixel = ghost ? BlendHalf(colour, pixel) : colour;
    };
    const bool wholeInside = Inside(xAxis, ends[2]) && Inside(yAxis, ends[3]);
    if (xAxis.length >= yAxis.length) {
        StepLine(xAxis, yAxis, wholeInside, plot);
    } else {
        StepLine(yAxis, xAxis, wholeInside, [&](std::int64_t y, std::int64_t x) { plot(x, y); });
    }
}

void DrawStrip2D(const RasterTarget& target, int left, std::span<const std::int32_t> rows, std::uint32_t colour,
                 bool firstGhost) {
    const PixelRect& clip = target.clip;
    if (clip.IsEmpty() || rows.size() < 2) return;
    // Segment i paints columns left + i and left + i + 1.
    const auto segments = static_cast<std::int64_t>(rows.size()) - 1;
    const std::int64_t fromLeft = std::int64_t{clip.left} - left;
    const auto first = std::clamp<std::int64_t>(fromLeft - 1, 0, segments);
    const auto end = std::clamp<std::int64_t>(fromLeft + clip.right - clip.left, 0, segments);
    if (first >= end) return;
    const auto points = rows.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first + 1));
    const bool exact = InExactRange(left + first) && InExactRange(left + end) &&
                       std::all_of(points.begin(), points.end(), [](std::int32_t row) { return InExactRange(row); });
    (exact ? PaintColumns : PaintSegments)(target, left, rows, first, end, colour, firstGhost);
}
