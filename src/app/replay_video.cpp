/*
 * Renders a replay into a video file and reports on standard error. Open must succeed before
 * frames are taken; Take then adds one picture per call, and Finish completes the file and returns
 * 0, or says why there is none and returns 1. The member `failure` carries the reason from Take to
 * Finish.
 */
#include "app/replay_video.h"

#include <unistd.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/path_text.h"
#include "engine/draw/framebuffer.h"
#include "recording/logfile.h"
#include "recording/replay_transport.h"

namespace {

constexpr int kFramesPerSecond = 60;  // one a tick
constexpr std::chrono::milliseconds kProgressEvery{250};

std::string ReplayPlace() {
    const TransportView view = replayTransport.View();
    // A "+" after the length says that the full length is not known yet.
    return ReplayClock(view.position) + " / " + ReplayClock(view.length) + (view.lengthKnown ? "" : "+");
}

}  // namespace

bool ReplayVideo::Open(const CommandLine& options, std::string& error) {
    path = options.video;
    // This LogFile only tests that the recording opens, before the encoder starts on the output;
    // no record is read from it.
    LogFile recording;
    if (!recording.OpenRead(options.replay.c_str())) {
        error = PathMessage("cannot open ", options.replay, ": " + recording.OpenFailure() + "; no video was made");
        return false;
    }
    if (!encoder.Open(path, {Framebuffer::kWidth, Framebuffer::kHeight, kFramesPerSecond}, error)) {
        error = PathMessage("cannot write the video ", path, ": " + error);
        return false;
    }
    onTerminal = isatty(STDERR_FILENO) == 1;
    return true;
}

// Any state but Replaying counts as complete, so the replay must have started before this is first
// asked.
bool ReplayVideo::Complete() { return recordingState != RecordingState::Replaying; }

bool ReplayVideo::Take(const Framebuffer& frame) {
    if (!encoder.Add(frame.color, failure)) return false;
    const auto now = std::chrono::steady_clock::now();
    // At most one progress line per 250 ms, however fast the frames come.
    if (onTerminal && now - lastProgress >= kProgressEvery) {
        lastProgress = now;
        ShowProgress(PathMessage("rendering ", path, ": " + ReplayPlace() + ", frame " + std::to_string(encoder.Frames())),
                     false);
    }
    return true;
}

int ReplayVideo::Finish(bool stopped) {
    // A reason left by Take wins over the stop. With either one set, encoder.Finish is not called.
    if (failure.empty() && stopped) failure = "stopped before the replay ended";
    if (failure.empty() && encoder.Finish(failure)) {
        ShowProgress(PathMessage("wrote ", path, ": " + std::to_string(encoder.Frames()) + " frames (" +
                                                     ReplayClock(static_cast<std::uint64_t>(encoder.Frames())) + ")"),
                     true);
        return 0;
    }
    // A set lastProgress means that a progress line stands without a line end, so one is written
    // first to keep the message off it.
    if (lastProgress != std::chrono::steady_clock::time_point{}) std::fputs("\n", stderr);
    std::fprintf(stderr, "tarvane: %s\n", PathMessage("the video ", path, " was not written: " + failure).c_str());
    return 1;
}

// The line is written over in place; the last one stays.
void ReplayVideo::ShowProgress(const std::string& text, bool last) {
    if (!onTerminal) return;
    // "\r" returns to the start of the line and "\033[K" erases to its end, so a shorter text
    // leaves no tail of a longer one.
    std::fprintf(stderr, "\rtarvane: %s\033[K%s", text.c_str(), last ? "\n" : "");
    std::fflush(stderr);
}
