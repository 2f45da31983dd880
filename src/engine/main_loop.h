#pragma once

#include <chrono>
#include <functional>
#include <string>

class Platform;

// The loop's clock: monotonic time and a sleep until a time of that clock. Empty members stand
// for the steady clock; tests give their own so that nothing really waits.
struct LoopClock {
    std::function<std::chrono::nanoseconds()> now;
    std::function<void(std::chrono::nanoseconds)> sleepUntil;
};

struct LoopOptions {
    long maxTicks = -1;           // end normally after this many ticks; -1 runs on
    std::string screenshotPath;   // PNG of the last drawn frame written at exit; empty: none
    int maxCatchUpTicks = 5;      // ticks run back to back before a frame when late
    LoopClock clock;
};

struct GameCallbacks {
    void (*init)();
    void (*run)();
    void (*draw)();
};

// Runs GameInit once, then ticks at the engine's rate on a fixed step and draws a frame
// after each round of ticks, sleeping between frames. Ends on the platform's quit request,
// SIGINT, SIGTERM, SIGHUP or maxTicks, always by returning. Returns the process exit status.
int RunMainLoop(Platform& platform, const GameCallbacks& callbacks, const LoopOptions& options);
