#include "ui/transport_bar.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>

#include "console.h"
#include "engine/color.h"
#include "engine/draw/renderer.h"
#include "ui/overlay_color.h"
#include "ui/text_fit.h"

namespace {

constexpr Color kTrackColor{110, 110, 120};
constexpr Color kMarkerColor{255, 220, 110};
constexpr Color kTextColor{230, 230, 230};
constexpr int kTextTop = TransportBar::kTop + 3;
constexpr int kPadding = 5;
// Counted generously, with the console's character width as the notices above the bar, so
// that the texts fit whatever the font.
constexpr double kCharWidth = Console::kCharWidth;

// The width of the text of a literal, given as the literal's size (with its NUL).
int TextWidth(std::size_t sizeWithNul) {
    return static_cast<int>(static_cast<double>(sizeWithNul - 1) * kCharWidth) + 1;
}

void DrawTrack(Renderer& draw, const TransportView& view) {
    using namespace TransportBar;
    const int middle = (kTop + kBottom) / 2;
    draw.FillRect(kTrackColor, kTrackLeft, middle - 1, kTrackRight, middle + 1);
    const int x = XAt(view.position, view.length);
    draw.FillRect(kMarkerColor, x - 1, kTop + 3, x + 1, kBottom - 3);
}

}  // namespace

bool TransportBar::OnTrack(int x, int y) {
    return x >= kTrackLeft - 2 && x <= kTrackRight + 2 && y >= kTop && y <= kBottom;
}

std::uint64_t TransportBar::LineAt(int x, std::uint64_t length) {
    const int clamped = std::clamp(x, kTrackLeft, kTrackRight);
    const auto offset = static_cast<std::uint64_t>(clamped - kTrackLeft);
    const auto span = static_cast<std::uint64_t>(kTrackRight - kTrackLeft);
    // Rounded to the nearest line; the product fits for any recording a disk can hold.
    return (offset * length + span / 2) / span;
}

int TransportBar::XAt(std::uint64_t position, std::uint64_t length) {
    const auto span = static_cast<std::uint64_t>(kTrackRight - kTrackLeft);
    return kTrackLeft + (length == 0 ? 0 : static_cast<int>(std::min(position, length) * span / length));
}

std::string ReplayClock(std::uint64_t lines) {
    const std::uint64_t tenths = lines / 6;
    char text[40];
    std::snprintf(text, sizeof(text), "%02" PRIu64 ":%02" PRIu64 ".%" PRIu64, tenths / 600,
                  tenths % 600 / 10, tenths % 10);
    return text;
}

// Fixed columns, so that nothing moves when the time grows or the replay pauses.
void DrawTransportBar(Renderer& draw, const TransportView& view) {
    using namespace TransportBar;
    draw.FillRect(kOverlayBacking, kLeft, kTop, kRight, kBottom);
    DrawTrack(draw, view);
    const int timeX = kTrackRight + 8;
    const int speedX = timeX + TextWidth(std::size("00:00.0 / 00:00.0+")) + kPadding;
    const int pausedX = speedX + TextWidth(std::size("x1/4")) + kPadding;
    const int nameX = pausedX + TextWidth(std::size("paused")) + kPadding;
    const std::string time =
        ReplayClock(view.position) + " / " + ReplayClock(view.length) + (view.lengthKnown ? "" : "+");
    draw.DrawText(timeX, kTextTop, time, kTextColor);
    draw.DrawText(speedX, kTextTop, view.speed, kTextColor);
    if (view.paused) draw.DrawText(pausedX, kTextTop, "paused", kTextColor);
    const std::string last =
        view.indexingPercent < 0 ? view.name : "indexing " + std::to_string(view.indexingPercent) + " %";
    draw.DrawText(nameX, kTextTop, CutToFit(last, CharactersIn(kRight - kPadding - nameX)), kTextColor);
}
