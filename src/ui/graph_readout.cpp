#include <algorithm>

#include "engine/color.h"
#include "engine/gamex.h"
#include "ui/graph.h"
#include "ui/number_text.h"
#include "ui/overlay_color.h"

namespace {
constexpr int kMargin = 10;  // between the rectangle and the plot, as the graph draws it
constexpr Color kHairlineColor{255, 255, 0};
constexpr Color kTextColor{255, 255, 255};
constexpr int kCharWidth = 8;  // a little over the font's advance, so the backing covers it
constexpr int kLineHeight = 15;
constexpr int kGap = 4;        // between the hairline and the text
constexpr int kTextTop = 22;   // below the range text
constexpr double kTicksPerSecond = 60.0;
}  // namespace

bool Graph::SampleUnder(int pointerX, int pointerY, std::int32_t& index) const {
    if (!enabled || pointerY < innerTop - kMargin || pointerY >= innerBottom + kMargin) return false;
    const int column = pointerX - innerLeft;
    if (column < 0 || column >= StoredCount()) return false;
    index = (oldest + column) % capacity;
    return true;
}

// Where the texts go: right of the hairline, else left of it, else from the plot's left edge.
int Graph::ReadoutLeft(int pointerX, int width) const {
    if (pointerX + kGap + width <= innerRight) return pointerX + kGap;
    if (pointerX - kGap - width >= innerLeft) return pointerX - kGap - width;
    return innerLeft;
}

void Graph::DrawReadout(int pointerX, int pointerY) const {
    std::int32_t index = 0;
    if (!SampleUnder(pointerX, pointerY, index)) return;
    const auto slot = static_cast<std::size_t>(index);
    const double age = static_cast<double>(clock - pushTicks[slot]) / kTicksPerSecond;
    char value[32];
    char ago[48];
    const std::string_view valueText = NumberText(value, sizeof(value)).General(double{values[slot]}, 6).View();
    const std::string_view agoText = NumberText(ago, sizeof(ago)).Fixed(age, 2).Add(" s ago").View();
    const int width = static_cast<int>(std::max(valueText.size(), agoText.size())) * kCharWidth;
    const int left = ReadoutLeft(pointerX, width);
    const int top = innerTop + kTextTop;
    Renderer& draw = GameX.Draw();
    draw.DrawLine(kHairlineColor, pointerX, innerTop, pointerX, innerBottom - 1);
    draw.FillRect(kOverlayBacking, left, top, left + width, top + 2 * kLineHeight);
    draw.DrawText(left, top, value, kTextColor);
    draw.DrawText(left, top + kLineHeight, ago, kTextColor);
}
