/*
 * Walks the marks once, drawing a pair of short ticks for each one within the known length and
 * collecting the labels of those near the pointer. The label box is drawn after the loop, since
 * its width depends on the joined text.
 */
#include "ui/transport_marks.h"

#include <cstdlib>
#include <string>

#include "console.h"
#include "engine/color.h"
#include "engine/draw/renderer.h"
#include "ui/overlay_color.h"
#include "ui/text_fit.h"

namespace {

constexpr Color kTickColor{120, 200, 255};
constexpr Color kLabelColor{230, 230, 230};
// The pointer is on a tick this many pixels either side of it.
constexpr int kReach = 2;
constexpr int kLabelHeight = 16;
constexpr int kPadding = 3;
constexpr std::size_t kLongestLabels = 60;

}  // namespace

void DrawTransportMarks(Renderer& draw, const TransportView& view, std::span<const Mark> marks, int pointerX,
                        int pointerY) {
    using namespace TransportBar;
    const bool onBar = pointerY >= kTop && pointerY <= kBottom;
    std::string labels;
    int labelX = 0;
    for (const Mark& mark : marks) {
        const std::uint64_t stop = mark.line - 1;
        if (stop > view.length) continue;
        const int x = XAt(stop, view.length);
        draw.FillRect(kTickColor, x, kTop + 2, x + 1, kTop + 6);
        draw.FillRect(kTickColor, x, kBottom - 6, x + 1, kBottom - 2);
        if (!onBar || std::abs(pointerX - x) > kReach) continue;
        if (labels.empty()) labelX = x;
        labels += (labels.empty() ? "" : " / ") + mark.label;
    }
    if (labels.empty()) return;
    labels = CutToFit(labels, kLongestLabels);
    const int width = static_cast<int>(static_cast<double>(labels.size()) * Console::kCharWidth) + 2 * kPadding;
    // Moved left when the box would pass the bar's right end; as ticks lie at x = 130 at most,
    // only a box wider than 372 pixels can need it.
    const int left = std::min(labelX, kRight - width);
    const int top = kTop - kLabelHeight - kPadding;
    draw.FillRect(kOverlayBacking, left, top, left + width, kTop - 1);
    draw.DrawText(left + kPadding, top + 1, labels, kLabelColor);
}
