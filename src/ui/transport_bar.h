#pragma once

#include <cstdint>
#include <string>

class Renderer;

// The bar of a running replay in the 3D view: a track with the position marked, the time as
// "mm:ss.s / mm:ss.s", the speed, "paused" when paused, and the file's name cut to fit.
struct TransportView {
    std::uint64_t position;  // lines played
    std::uint64_t length;    // lines in the recording, or found so far
    bool lengthKnown;        // false while a large file is still being indexed
    const char* speed;
    bool paused;
    std::string name;
    int indexingPercent = -1;  // while a seek waits for the index: how much of the file it holds
};

namespace TransportBar {
constexpr int kLeft = 10;
constexpr int kTop = 676;
constexpr int kRight = 502;
constexpr int kBottom = 696;
constexpr int kTrackLeft = 16;
constexpr int kTrackRight = 130;

// Whether (x, y) is on the track, where a press seeks.
bool OnTrack(int x, int y);
// The line of `length` that a pointer at x on the track points at; the ends are 0 and length.
std::uint64_t LineAt(int x, std::uint64_t length);
// Where on the track `position` of `length` lies; a position past the length lies at its end.
int XAt(std::uint64_t position, std::uint64_t length);
}  // namespace TransportBar

// A time in a recording, one line a sixtieth of a second, as "mm:ss.s" (tenths cut, not
// rounded, so a time never shows ahead of the line).
std::string ReplayClock(std::uint64_t lines);

void DrawTransportBar(Renderer& draw, const TransportView& view);
