#pragma once

#include <chrono>
#include <string>

#include "engine/main_loop.h"
#include "export/video_encoder.h"

struct CommandLine;

// The replay of --replay rendered to the video of --video: one frame a tick, the picture the
// window shows, ending with the replay. On a terminal a line on standard error shows how far
// it has come.
class ReplayVideo : public TickRecorder {
public:
    // Refuses a recording that cannot be opened; false with the reason in words.
    bool Open(const CommandLine& options, std::string& error);

    bool Complete() override;
    bool Take(const Framebuffer& frame) override;
    // The video is put in place only when the replay ran to its end (or --ticks ended it).
    int Finish(bool stopped) override;

private:
    void ShowProgress(const std::string& text, bool last);

    VideoEncoder encoder;
    std::string path;
    std::string failure;  // why the video could not go on
    bool onTerminal = false;
    std::chrono::steady_clock::time_point lastProgress{};
};
