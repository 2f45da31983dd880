// tarvane-sensor-sim: plays the sensor unit, live on a pseudo-terminal or device, or into a
// recording file.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/version.h"
#include "frame_source.h"
#include "line_output.h"
#include "recording_writer.h"
#include "sim_options.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Written by the signal handler, polled by SleepUntil and, through a reference, by WriteRecording.
// A volatile sig_atomic_t is a type that a handler may set portably, and volatile makes the loops
// read it afresh.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// The zeroed struct leaves SA_RESTART unset, so a system call interrupted by a stop signal can
// fail with EINTR; LineOutput::Write counts that as a dropped frame.
void InstallSignalHandlers() {
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a vanished reader is an ordinary end, seen by write()
}

// Returns the exit status so that callers can write "return Fail(...)". Status 1 is for failures
// while running; 2, also used for a bad command line, is passed when the --device path is refused.
int Fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "tarvane-sensor-sim: %s\n", message.c_str());
    return status;
}

// Waits in short slices so that a stop signal ends the wait soon; false when stopped.
bool SleepUntil(SteadyClock::time_point due) {
    constexpr auto slice = std::chrono::milliseconds(50);
    while (stopRequested == 0) {
        const auto now = SteadyClock::now();
        if (now >= due) return true;
        // The smaller of the two times keeps the last slice from overshooting: with 20 ms left it
        // sleeps 20 ms, not 50.
        std::this_thread::sleep_until(std::min(due, now + slice));
    }
    return false;
}

// Sends frame n at start + n / rate. After a stall (the process was stopped, the machine
// slow) it skips to the present instead of sending the backlog faster than the line could.
int StreamLive(const SimOptions& options, FrameSource& source, LineOutput& line) {
    const auto start = SteadyClock::now();
    const std::chrono::duration<double> period(1.0 / options.Rate());
    const std::optional<long> limit = options.FrameLimit();
    for (long index = 0; !limit || index < *limit; ++index) {
        // Due times are counted from start, not from the previous frame, so small delays do not
        // add up. A frame less than 0.2 s late is sent at once, and the following ones catch up
        // the same way.
        const auto due = start + std::chrono::duration_cast<SteadyClock::duration>(period * index);
        if (!SleepUntil(due)) return 0;
        const std::chrono::duration<double> late = SteadyClock::now() - due;
        // Moves on by the whole periods missed. At 100 frames/s, frame 10 is due at 0.10 s; if it
        // is 0.605 s by now, late is 0.505 s, index grows by 50 and frame 60, due at 0.60 s, is
        // sent instead. The skipped frames count towards the limit.
        if (late.count() > 0.2) index += static_cast<long>(late / period);
        switch (line.Send(source.FrameAt(index))) {
            case LineOutput::Sent::Delivered:
            case LineOutput::Sent::Dropped:
                // A dropped frame is not tried again; the next index has its own due time.
                break;
            case LineOutput::Sent::ReaderGone:
                std::fprintf(stderr, "tarvane-sensor-sim: the reader of %s has gone; stopping\n",
                             line.DevicePath().c_str());
                return 0;
            case LineOutput::Sent::Failed:
                return Fail("writing to " + line.DevicePath() + " failed: " +
                            std::strerror(line.LastError()));
        }
    }
    return 0;
}

int RunLive(const SimOptions& options, FrameSource& source) {
    if (options.output == SimOutput::Device) {
        const std::string refusal = RefusalOfDevice(options.path);
        if (!refusal.empty()) return Fail(refusal, 2);
    }
    LineOutput line;
    std::string error;
    const bool opened = options.output == SimOutput::Pty ? line.OpenPty(error)
                                                         : line.OpenDevice(options.path, error);
    if (!opened) return Fail(error);
    // stdout is buffered when it is a pipe, so without the flush a program waiting for the path
    // might not get it while the stream runs.
    if (options.output == SimOutput::Pty &&
        (std::printf("%s\n", line.DevicePath().c_str()) < 0 || std::fflush(stdout) != 0)) {
        return Fail("cannot print the pseudo-terminal's path");
    }
    return StreamLive(options, source, line);
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tarvane-sensor-sim: %s\nTry 'tarvane-sensor-sim --help'.\n",
                     parsed.error.c_str());
        return 2;
    }
    const SimOptions& options = parsed.options;
    if (options.help) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(VersionLine("tarvane-sensor-sim").c_str());
        return 0;
    }
    // Installed before any output is opened, so that an early SIGINT or SIGTERM already ends the
    // run through stopRequested.
    InstallSignalHandlers();
    FrameSource source(options);
    if (options.output != SimOutput::Recording) return RunLive(options, source);
    std::string error;
    // A stop request is not a failure here: WriteRecording still returns true, and the flag tells
    // the shortened file from a full one.
    if (!WriteRecording(options, source, stopRequested, error)) return Fail(error);
    if (stopRequested != 0) {
        std::fprintf(stderr, "tarvane-sensor-sim: stopped; %s holds the frames made so far\n",
                     options.path.c_str());
    }
    return 0;
}
