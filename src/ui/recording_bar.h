#pragma once

#include <cstdint>
#include <string>

class Renderer;

// What a recording in progress has taken so far, shown where a replay's bar would be (no replay
// runs while recording): a red dot, the take's time, its frames, its size and "not saved".
struct RecordingProgress {
    std::uint64_t ticks = 0;   // since "Start Log", 60 a second
    std::uint64_t frames = 0;  // decoded meanwhile
    std::uint64_t bytes = 0;   // written to the working file
};

// "00:12.3   1,234 frames   45.6 kB   not saved".
std::string RecordingBarText(const RecordingProgress& progress);
// Draws within the transport bar's rectangle only. `roomForPaused`: the dot and the text start
// right of the "paused" marker of a frozen picture, which lies over the bar's left end.
void DrawRecordingBar(Renderer& draw, const RecordingProgress& progress, bool roomForPaused);
