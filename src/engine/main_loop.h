#pragma once

#include <chrono>
#include <functional>
#include <string>

class Platform;
struct Framebuffer;

// Takes the picture of every tick, as a video does. With one the loop draws after each tick
// rather than once a round, and hands every frame over.
class TickRecorder {
public:
    virtual ~TickRecorder() = default;
    // Asked after each tick: true ends the loop there, before that tick is drawn.
    virtual bool Complete() = 0;
    // The frame of the tick just run; false ends the loop (the recording cannot go on).
    virtual bool Take(const Framebuffer& frame) = 0;
    // Once, at the end, while stop signals still only end the loop: `stopped` when a stop
    // signal or the platform's quit ended it. Returns the process exit status.
    virtual int Finish(bool stopped) = 0;
};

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
    TickRecorder* recorder = nullptr;
    LoopClock clock;
};

struct GameCallbacks {
    void (*init)();
    void (*run)();
    void (*draw)();
    // Whether a tick without input would change nothing the game shows or does; none: never.
    bool (*still)() = nullptr;
};

// Runs GameInit once, then ticks at the engine's rate on a fixed step and draws a frame
// after each round of ticks (only what changed, see GameEngine::DrawFrame), sleeping until
// the next tick is due. After a round that changed nothing, while the game is still and no
// recorder is set, it waits for input instead, up to a quarter of a second, and then runs the
// ticks that fell due meanwhile. Ends on the platform's quit request, SIGINT, SIGTERM, SIGHUP,
// maxTicks or the recorder's end, always by returning. Returns the process exit status.
int RunMainLoop(Platform& platform, const GameCallbacks& callbacks, const LoopOptions& options);
