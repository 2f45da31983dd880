#include "engine/main_loop.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/files/png_writer.h"
#include "engine/files/screenshot_name.h"
#include "engine/gamex.h"
#include "engine/platform/fixed_step_scheduler.h"
#include "engine/platform/platform.h"
#include "engine/stop_request.h"

namespace {

extern "C" void OnStopSignal(int) { RequestStop(); }

// SIGINT, SIGTERM and SIGHUP (the terminal that started the program closing) end the loop
// after the tick that is running, for as long as this lives.
class StopSignalHandler {
public:
    StopSignalHandler() {
        ForgetStopRequest();
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &action, &previous[i]);
    }
    ~StopSignalHandler() {
        for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
    }
    StopSignalHandler(const StopSignalHandler&) = delete;
    StopSignalHandler& operator=(const StopSignalHandler&) = delete;

private:
    std::array<struct sigaction, kStopSignals.size()> previous{};
};

// A pipe whose reader has gone (a consumer of the program's output that quit) fails the
// write with EPIPE, for the writer to report, instead of ending the program.
class BrokenPipeIgnored {
public:
    BrokenPipeIgnored() {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, &previous);
    }
    ~BrokenPipeIgnored() { sigaction(SIGPIPE, &previous, nullptr); }
    BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
    BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

private:
    struct sigaction previous {};
};

constexpr long long kNanosPerSecond = 1'000'000'000;

std::chrono::nanoseconds MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::nanoseconds(now.tv_sec * kNanosPerSecond + now.tv_nsec);
}

// Returns early when a signal arrives, so that a stop request is seen at once.
void MonotonicSleepUntil(std::chrono::nanoseconds wakeTime) {
    const long long nanos = wakeTime.count();
    const timespec wake{static_cast<time_t>(nanos / kNanosPerSecond),
                        static_cast<long>(nanos % kNanosPerSecond)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
}

LoopClock WithDefaults(LoopClock clock) {
    if (!clock.now) clock.now = MonotonicNow;
    if (!clock.sleepUntil) clock.sleepUntil = MonotonicSleepUntil;
    return clock;
}

class MainLoop {
public:
    MainLoop(Platform& loopPlatform, const GameCallbacks& gameCallbacks, const LoopOptions& loopOptions)
        : platform(loopPlatform), callbacks(gameCallbacks), options(loopOptions),
          clock(WithDefaults(loopOptions.clock)),
          scheduler(GameX.TicksPerSecond(), loopOptions.maxCatchUpTicks) {}

    void Run() {
        GameX.RedrawWhole();
        scheduler.Start(clock.now());
        while (!Stopping()) {
            const int due = platform.Paced() ? scheduler.TakeDueTicks(clock.now()) : 1;
            if (due > 0) {
                RunRound(due, false);
            } else if (!RestUntilInput()) {
                WaitForNextTick();
            }
        }
    }

    // A stop signal or the platform's quit ended the loop.
    bool Stopped() const { return quitRequested || StopRequested(); }

private:
    bool Stopping() const {
        return Stopped() || recordingOver || (options.maxTicks >= 0 && ticksRun >= options.maxTicks);
    }

    // The ticks, then a frame. The ticks that fell due during a rest had no input before
    // them (it would have ended the rest there), so only the last of them looks for what came.
    void RunRound(int due, bool afterRest) {
        int ran = 0;
        while (ran < due && !Stopping() && RunTick(!afterRest || ran == due - 1)) {
            ++ran;
            if (options.recorder != nullptr) RecordTick();
        }
        if (ran > 0 && !quitRequested) DrawFrame();
    }

    void RecordTick() {
        recordingOver = options.recorder->Complete();
        if (recordingOver) return;
        Compose();
        recordingOver = !options.recorder->Take(GameX.Frame());
    }

    // false when the poll brought a quit request: that tick does not run. Without a poll the
    // tick runs on the input of the last one, less its presses and movements.
    bool RunTick(bool poll) {
        if (poll) {
            platform.Poll(ticksRun + 1, GameX.Input());
        } else {
            GameX.Input().BeginPoll();
        }
        if (platform.QuitRequested()) {
            quitRequested = true;
            return false;
        }
        ++ticksRun;
        GameX.MarkInputChanges();
        screenshotWanted = screenshotWanted || GameX.KeyPressed(KeyCode::F12);
        callbacks.run();
        return true;
    }

    // The loop sleeps on its own clock, not in the window's event wait: all input is answered
    // by the next tick, so waking for it earlier buys nothing, and measured side by side the
    // idle window took less this way (0.87 % of a core against 1.00 % in SDL_WaitEventTimeout,
    // whose waits cost more system time).
    void WaitForNextTick() { clock.sleepUntil(scheduler.NextDue()); }

    // While nothing can change without input, the loop waits for input instead of waking for
    // every tick: up to a quarter of a second, so that what only time brings (SDL's own timed
    // duties, say) comes that late at most, and never past the tick that ends the run. Then
    // the ticks that fell due meanwhile run back to back.
    bool RestUntilInput() {
        if (!MayRest()) return false;
        quietRound = false;  // woken before the next tick is due, the loop sleeps until it is
        const int ticks = TicksToRest();
        if (!platform.WaitForInput(scheduler.NextDue(ticks - 1) - clock.now())) return false;
        const int due = scheduler.TakeDueTicks(clock.now(), ticks);
        if (due > 0) RunRound(due, true);
        return true;
    }

    bool MayRest() const {
        return quietRound && options.recorder == nullptr && callbacks.still != nullptr && callbacks.still();
    }

    int TicksToRest() const {
        const int quarterSecond = std::max(GameX.TicksPerSecond() / 4, 1);
        if (options.maxTicks < 0) return quarterSecond;
        return static_cast<int>(std::min<long>(quarterSecond, options.maxTicks - ticksRun));
    }

    // The frame drawn where it changed; what changed waits to be shown.
    void Compose() {
        GameX.Draw().SetAccepting(true);
        const std::vector<PixelRect>& changed = GameX.DrawFrame(callbacks.draw);
        GameX.Draw().SetAccepting(false);
        unshown.insert(unshown.end(), changed.begin(), changed.end());
    }

    // A recorder has had every tick drawn already.
    void DrawFrame() {
        quietRound = !GameX.ChangeMarked();
        if (options.recorder == nullptr) Compose();
        if (screenshotWanted) TakeScreenshot();
        platform.Present(GameX.Frame(), unshown);
        unshown.clear();
    }

    void TakeScreenshot() {
        screenshotWanted = false;
        const std::time_t now = std::time(nullptr);
        std::tm localTime{};
        localtime_r(&now, &localTime);
        const std::string name = NextScreenshotName(localTime, ".");
        std::string error;
        if (!WritePng(name, GameX.Frame(), error)) {
            std::fprintf(stderr, "tarvane: screenshot not saved: %s\n", error.c_str());
            return;
        }
        if (GameX.onScreenshot) GameX.onScreenshot(name);
    }

    Platform& platform;
    const GameCallbacks& callbacks;
    const LoopOptions& options;
    LoopClock clock;
    FixedStepScheduler scheduler;
    long ticksRun = 0;
    bool quitRequested = false;
    bool screenshotWanted = false;
    bool recordingOver = false;
    bool quietRound = false;  // the last round marked no change
    std::vector<PixelRect> unshown;  // changed since the last frame shown
};

int WriteExitScreenshot(const std::string& path) {
    if (path.empty()) return 0;
    std::string error;
    if (WritePng(path, GameX.Frame(), error)) return 0;
    std::fprintf(stderr, "tarvane: the final screenshot failed: %s\n", error.c_str());
    return 1;
}

}  // namespace

int RunMainLoop(Platform& platform, const GameCallbacks& callbacks, const LoopOptions& options) {
    GameX.Draw().SetAccepting(false);
    callbacks.init();
    if (!GameX.IsInitialized()) {
        std::fprintf(stderr, "tarvane: %s\n", GameX.InitializeError().c_str());
        return 1;
    }
    int status = 0;
    {
        const StopSignalHandler stopSignals;
        const BrokenPipeIgnored brokenPipe;
        MainLoop loop(platform, callbacks, options);
        loop.Run();
        platform.TakeBack(GameX.Frame());
        if (options.recorder != nullptr) status = options.recorder->Finish(loop.Stopped());
    }
    const int screenshotStatus = WriteExitScreenshot(options.screenshotPath);
    return status != 0 ? status : screenshotStatus;
}
