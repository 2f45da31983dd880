/*
 * Keeps the latest values of one quantity in a ring and draws them as a curve with axes and
 * labels. Push turns a value into a screen row once, stores value, row and clock under the same
 * index, and passes values inside the range to Track, which keeps the smallest and largest for the
 * range text. Draw copies the ring, oldest first, into one strip. Push does not look at `enabled`,
 * so a graph turned on again also shows what came in meanwhile.
 */
#include "ui/graph.h"

#include <cmath>
#include <cstdio>

#include "engine/color.h"
#include "engine/gamex.h"

namespace {
constexpr int kMargin = 10;
constexpr Color kCurveColor{0, 255, 0};
constexpr Color kAxisColor{0, 0, 255};
constexpr Color kTextColor{255, 255, 255};
}  // namespace

// The texts are cut to their fields should a caller pass more than they hold.
Graph::Graph(const char* label, float low, float high, int left, int top, int right, int bottom)
    : capacity(right - left - 2 * kMargin),
      innerLeft(left + kMargin),
      innerTop(top + kMargin),
      innerRight(right - kMargin),
      innerBottom(bottom - kMargin),
      plotHeight(innerBottom - innerTop),
      centreX((innerRight - innerLeft) / 2 + innerLeft),
      centreY((innerBottom - innerTop) / 2 + innerTop),
      lowValue(low),
      highValue(high),
      valueSpan(high - low),
      seenMax(low),
      seenMin(high) {
    // seenMin starts at the high end and seenMax at the low end, so the first tracked value
    // between them becomes both.
    PrintRange();
    std::snprintf(highText, sizeof(highText), "%3.1f", static_cast<double>(high));
    std::snprintf(lowText, sizeof(lowText), "%3.1f", static_cast<double>(low));
    std::snprintf(capacityText, sizeof(capacityText), "%d", capacity);
    std::snprintf(labelText, sizeof(labelText), "%s", label);
    rows.resize(static_cast<std::size_t>(capacity));
    values.resize(static_cast<std::size_t>(capacity));
    pushTicks.resize(static_cast<std::size_t>(capacity));
    // Room for the whole ring, so that Draw can refill the curve without allocating.
    curve.reserve(static_cast<std::size_t>(capacity));
}

// Rows are worked out in float and clamped there, so that no value, however far outside the
// range, infinite or NaN, reaches the conversion to an integer unless it fits the plot.
void Graph::Push(float v) {
    // Tested before the store, so the value written at index 61 is the first that can be tracked.
    // The flag stays set when the ring wraps.
    if (!warmedUp && next > kWarmUpIndex) {
        warmedUp = true;
    }
    // High values lie at the top, where rows are small: with innerTop 10, plotHeight 80 and a
    // range of 0 to 100, the value 75 gives 10 + 0.25 * 80 = row 30.
    const float row = std::trunc(static_cast<float>(innerTop) + (highValue - v) / valueSpan * static_cast<float>(plotHeight));
    values[static_cast<std::size_t>(next)] = v;
    pushTicks[static_cast<std::size_t>(next)] = clock;
    std::int32_t& slot = rows[static_cast<std::size_t>(next)];
    if (row < static_cast<float>(innerTop)) {
        slot = innerTop;  // above the range
    } else if (std::isnan(row) || row > static_cast<float>(innerBottom)) {
        slot = innerBottom - 1;  // below the range, or no value at all
    } else {
        slot = static_cast<std::int32_t>(row);
        Track(v);
    }
    next = (next + 1) % capacity;
    // Equal indices mean an empty ring, so a full one gives up its oldest value. With a capacity
    // of 100, the 100th push brings next to 0 and moves oldest to 1, leaving 99 values.
    if (next == oldest) {
        oldest = (oldest + 1) % capacity;
    }
}

void Graph::Track(float v) {
    if (!warmedUp) {
        return;
    }
    if (v > seenMax) {
        seenMax = v;
        PrintRange();
    }
    if (v < seenMin) {
        seenMin = v;
        PrintRange();
    }
}

void Graph::PrintRange() {
    std::snprintf(rangeText, sizeof(rangeText), "min=%3.1f   max=%3.1f", static_cast<double>(seenMin),
                  static_cast<double>(seenMax));
}

// Adding the capacity keeps the difference from going negative after a wrap: next 5, oldest 6 and
// capacity 100 give 99.
std::int32_t Graph::StoredCount() const { return (next - oldest + capacity) % capacity; }

void Graph::Draw() const {
    Renderer& draw = GameX.Draw();
    if (enabled) {
        const auto first = rows.begin() + oldest;
        if (next >= oldest) {
            curve.assign(first, rows.begin() + next);
        } else {  // the ring wrapped
            curve.assign(first, rows.end());
            curve.insert(curve.end(), rows.begin(), rows.begin() + next);
        }
        draw.DrawLineStrip(kCurveColor, innerLeft, curve);
        draw.DrawText(centreX - 40, innerTop + 5, rangeText, kTextColor);
    } else {
        draw.DrawText(centreX - 10, centreY, "DISABLED", kTextColor);
    }
    draw.DrawLine(kAxisColor, innerLeft, innerBottom, innerRight, innerBottom);
    draw.DrawLine(kAxisColor, innerLeft, innerTop, innerLeft, innerBottom);
    draw.DrawText(innerLeft - kMargin, innerTop, highText, kTextColor);
    draw.DrawText(innerLeft - kMargin, innerBottom - 12, lowText, kTextColor);
    draw.DrawText(innerRight - kMargin, innerBottom - 10, capacityText, kTextColor);
    draw.DrawText(centreX - kMargin, innerTop - kMargin, labelText, kTextColor);
}
