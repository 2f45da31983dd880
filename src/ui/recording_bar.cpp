/*
 * Formats the counts of a recording as one line of text and draws it beside a red dot in the
 * transport bar's rectangle. The text is built from the progress passed in on each call, so no
 * state is kept between frames.
 */
#include "ui/recording_bar.h"

#include "engine/color.h"
#include "engine/draw/renderer.h"
#include "ui/count_text.h"
#include "ui/overlay_color.h"
#include "ui/transport_bar.h"

namespace {

constexpr Color kDotColor{230, 40, 40};
constexpr Color kTextColor{230, 230, 230};
constexpr int kDotRadius = 5;
// The "paused" marker's width and a gap.
constexpr int kPausedRoom = 62;

void DrawDot(Renderer& draw, int centreX, int centreY) {
    for (int dy = -kDotRadius; dy <= kDotRadius; ++dy) {
        // The largest half for which half * half + dy * dy stays within 25: 5 at dy = 0, 4 at dy =
        // 3 and 0 at dy = 5, giving rows 11, 9 and 1 pixels wide.
        int half = 0;
        while ((half + 1) * (half + 1) + dy * dy <= kDotRadius * kDotRadius) ++half;
        draw.FillRect(kDotColor, centreX - half, centreY + dy, centreX + half + 1, centreY + dy + 1);
    }
}

}  // namespace

std::string RecordingBarText(const RecordingProgress& progress) {
    return ReplayClock(progress.ticks) + "   " + GroupedNumber(progress.frames) + " frames   " +
           SizeText(progress.bytes) + "   not saved";
}

void DrawRecordingBar(Renderer& draw, const RecordingProgress& progress, bool roomForPaused) {
    using namespace TransportBar;
    draw.FillRect(kOverlayBacking, kLeft, kTop, kRight, kBottom);
    const int left = kLeft + (roomForPaused ? kPausedRoom : 0);
    DrawDot(draw, left + 4 + kDotRadius, (kTop + kBottom) / 2);
    draw.DrawText(left + 8 + 2 * kDotRadius, kTop + 3, RecordingBarText(progress), kTextColor);
}
