#include "engine/main_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/gamex.h"
#include "engine/platform/headless_platform.h"
#include "support/png_image.h"
#include "support/process.h"

namespace {

constexpr Color kRed{255, 0, 0};

// The game's callbacks, counting their calls and running what a test hooks in.
struct Game {
    static inline int inits = 0;
    static inline std::vector<int> ticksBeforeEachFrame;
    static inline int ticksSinceFrame = 0;
    static inline long ticks = 0;
    static inline bool attachPlatform = true;
    static inline Platform* platform = nullptr;
    static inline std::function<void()> onTick;
    static inline std::function<void()> onDraw;
    static inline bool changesEveryTick = true;  // marks its picture changed in every tick
    static inline bool still = false;            // what it answers when asked whether it is still
    static inline long spaceAt = 0;              // the tick that saw Space pressed

    static void Init() {
        ++inits;
        GameX.Attach(attachPlatform ? platform : nullptr, nullptr);
        GameX.Initialize("Test", 0, 1280, 768, 60);
    }
    static void Run() {
        ++ticks;
        ++ticksSinceFrame;
        if (changesEveryTick) GameX.MarkChanged();
        if (GameX.KeyPressed(KeyCode::Space)) spaceAt = ticks;
        if (onTick) onTick();
    }
    static void Draw() {
        ticksBeforeEachFrame.push_back(ticksSinceFrame);
        ticksSinceFrame = 0;
        if (onDraw) onDraw();
    }
    static bool Still() { return still; }
};

constexpr GameCallbacks kCallbacks{Game::Init, Game::Run, Game::Draw};
constexpr GameCallbacks kStillCallbacks{Game::Init, Game::Run, Game::Draw, Game::Still};

HeadlessPlatform MakePlatform(const std::string& scriptText, bool fast) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(scriptText, error)) << error;
    return HeadlessPlatform(script, fast);
}

// A clock that moves only when the loop sleeps, or when a test pushes it on.
struct FakeClock {
    std::chrono::nanoseconds now{0};
    int sleeps = 0;

    LoopClock Clock() {
        return {[this] { return now; },
                [this](std::chrono::nanoseconds wake) {
                    ++sleeps;
                    if (wake > now) now = wake;
                }};
    }
};

// A back end that can wait for input, on the fake clock: a wait ends when its time has passed
// or when the key press it is given comes, which the next poll then brings.
class WaitingPlatform : public HeadlessPlatform {
public:
    explicit WaitingPlatform(FakeClock& fakeClock) : HeadlessPlatform({}, false), clock(fakeClock) {}

    bool WaitForInput(std::chrono::nanoseconds timeout) override {
        waits.push_back(timeout);
        if (onWait) onWait();
        const std::chrono::nanoseconds end = clock.now + timeout;
        clock.now = spaceAt && *spaceAt < end ? std::max(*spaceAt, clock.now) : end;
        return true;
    }
    void Poll(long tick, InputState& input) override {
        ++polls;
        HeadlessPlatform::Poll(tick, input);
        if (spaceAt && clock.now >= *spaceAt) {
            input.newlyPressed[KeyCode::Space] = true;
            spaceAt.reset();
        }
    }

    // Drawn or not, each round's frame is presented.
    void Present(Framebuffer& frame, std::span<const PixelRect> changed) override {
        HeadlessPlatform::Present(frame, changed);
        ticksBeforeEachRound.push_back(Game::ticks - ticksPresented);
        ticksPresented = Game::ticks;
    }

    std::optional<std::chrono::nanoseconds> spaceAt;  // when Space is pressed
    std::function<void()> onWait;
    std::vector<std::chrono::nanoseconds> waits;  // the time each wait was given
    int polls = 0;
    std::vector<long> ticksBeforeEachRound;

private:
    FakeClock& clock;
    long ticksPresented = 0;
};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::inits = 0;
        Game::ticksBeforeEachFrame.clear();
        Game::ticksSinceFrame = 0;
        Game::ticks = 0;
        Game::attachPlatform = true;
        Game::onTick = nullptr;
        Game::onDraw = nullptr;
        Game::changesEveryTick = true;
        Game::still = false;
        Game::spaceAt = 0;
        GameX.onScreenshot = nullptr;
        GameX.Frame().color.assign(GameX.Frame().color.size(), 0xFF000000u);
    }
    void TearDown() override {
        GameX.Attach(nullptr, nullptr);
        GameX.Draw().SetAccepting(true);
        GameX.Input() = InputState{};
        GameX.onScreenshot = nullptr;
    }

    // Ends after `maxTicks` ticks, on the fake clock.
    LoopOptions Options(long maxTicks) {
        LoopOptions options;
        options.maxTicks = maxTicks;
        options.clock = clock.Clock();
        return options;
    }

    int Run(HeadlessPlatform& platform, const LoopOptions& options, const GameCallbacks& callbacks = kCallbacks) {
        Game::platform = &platform;
        return RunMainLoop(platform, callbacks, options);
    }

    FakeClock clock;
};

TEST_F(MainLoopTest, FastRunsTicksBackToBackWithAFrameAfterEach) {
    HeadlessPlatform platform = MakePlatform("", true);
    EXPECT_EQ(Run(platform, Options(10)), 0);
    EXPECT_EQ(Game::inits, 1);
    EXPECT_EQ(Game::ticks, 10);
    EXPECT_EQ(Game::ticksBeforeEachFrame, std::vector<int>(10, 1));
    EXPECT_EQ(platform.FramesPresented(), 10);
    EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(MainLoopTest, PacedSleepsUntilEachTickIsDue) {
    HeadlessPlatform platform = MakePlatform("", false);
    EXPECT_EQ(Run(platform, Options(61)), 0);
    EXPECT_EQ(Game::ticks, 61);
    EXPECT_EQ(clock.sleeps, 60);
    EXPECT_EQ(clock.now, std::chrono::seconds(1));  // tick 61 is due one second after the first
}

TEST_F(MainLoopTest, ALateFrameIsFollowedByABoundedCatchUp) {
    HeadlessPlatform platform = MakePlatform("", false);
    // The third frame takes a second.
    Game::onDraw = [this] {
        if (Game::ticksBeforeEachFrame.size() == 3) clock.now += std::chrono::seconds(1);
    };
    LoopOptions options = Options(12);
    options.maxCatchUpTicks = 4;
    EXPECT_EQ(Run(platform, options), 0);
    EXPECT_EQ(Game::ticksBeforeEachFrame, (std::vector<int>{1, 1, 1, 4, 1, 1, 1, 1, 1}));
}

// Each tick's frame is still presented, so that a window uncovered meanwhile is shown again.
TEST_F(MainLoopTest, OnlyTicksThatMarkedAChangeOrHadInputAreDrawn) {
    HeadlessPlatform platform = MakePlatform("3 key 0x39\n5 mouse 10 20\n7 down 1\n8 up 1\n10 move 0 0 120\n", true);
    Game::changesEveryTick = false;
    Game::onTick = [] {
        if (Game::ticks == 12) GameX.MarkChanged();
    };
    EXPECT_EQ(Run(platform, Options(14)), 0);
    EXPECT_EQ(Game::ticksBeforeEachFrame, (std::vector<int>{1, 2, 2, 2, 1, 2, 2}));
    EXPECT_EQ(platform.FramesPresented(), 14);
}

// A back end that shows frames from memory it lends them until it has sent them: it logs the
// drawing it is told of (r) and each frame it is given (p), between the game's drawings (d).
class LendingPlatform : public HeadlessPlatform {
public:
    LendingPlatform() : HeadlessPlatform({}, true) {}
    void ReadyForDrawing(Framebuffer&) override { log.push_back('r'); }
    void Present(Framebuffer& frame, std::span<const PixelRect> changed) override {
        HeadlessPlatform::Present(frame, changed);
        log.push_back('p');
    }

    std::string log;
};

// The back end hears of every drawing just before it, and of none when nothing is drawn.
TEST_F(MainLoopTest, TheBackEndIsToldOfEachDrawingBeforeIt) {
    LendingPlatform platform;
    Game::changesEveryTick = false;
    Game::onTick = [] {
        if (Game::ticks % 2 == 0) GameX.MarkChanged();
    };
    Game::onDraw = [&platform] { platform.log.push_back('d'); };
    EXPECT_EQ(Run(platform, Options(6)), 0);
    EXPECT_EQ(platform.log, "rdp" "rdp" "p" "rdp" "p" "rdp");
}

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Nothing changes and the game is still: after the first quiet round the loop waits for input
// a quarter of a second at a time, then runs the ticks that fell due meanwhile, only the last
// of them looking for input. The run still ends with its last tick, a second after the first.
TEST_F(MainLoopTest, AStillGameWaitsForInputAQuarterSecondAtATimeThenRunsTheTicksDue) {
    WaitingPlatform platform(clock);
    Game::changesEveryTick = false;
    Game::still = true;
    EXPECT_EQ(Run(platform, Options(61), kStillCallbacks), 0);
    EXPECT_EQ(Game::ticks, 61);
    EXPECT_EQ(platform.ticksBeforeEachRound, (std::vector<long>{1, 1, 15, 15, 15, 14}));
    EXPECT_EQ(platform.waits, (std::vector<nanoseconds>{milliseconds(250), milliseconds(250), milliseconds(250),
                                                         nanoseconds(233'333'333)}));
    EXPECT_EQ(clock.now, std::chrono::seconds(1));
    EXPECT_EQ(clock.sleeps, 1);  // until the second tick, the first quiet one
    EXPECT_EQ(platform.polls, 2 + 4);
}

// Input that comes during a rest ends it: the ticks due by then run, the last of them taking
// the input, and the loop sleeps until each tick again. Input that comes before the next tick
// is due waits for that tick, as without a rest.
TEST_F(MainLoopTest, InputEndsARestAndIsTakenByTheNextTickThatRuns) {
    const struct {
        milliseconds pressedAt;
        long tickThatSawIt;
        std::vector<long> ticksBeforeEachRound;
    } cases[] = {
        {milliseconds(100), 7, {1, 1, 5, 1, 2}},
        {milliseconds(20), 3, {1, 1, 1, 1, 6}},
    };
    for (const auto& c : cases) {
        SetUp();
        clock = FakeClock{};
        WaitingPlatform platform(clock);
        platform.spaceAt = c.pressedAt;
        Game::changesEveryTick = false;
        Game::still = true;
        EXPECT_EQ(Run(platform, Options(10), kStillCallbacks), 0);
        EXPECT_EQ(Game::spaceAt, c.tickThatSawIt) << c.pressedAt.count();
        EXPECT_EQ(platform.ticksBeforeEachRound, c.ticksBeforeEachRound) << c.pressedAt.count();
        EXPECT_EQ(clock.now, milliseconds(150)) << c.pressedAt.count();  // when tick 10 is due
    }
}

// A stop signal ends a rest, and none of the ticks that fell due meanwhile runs.
TEST_F(MainLoopTest, AStopSignalDuringARestEndsTheRunWithoutTheTicksDue) {
    WaitingPlatform platform(clock);
    platform.onWait = [] { std::raise(SIGTERM); };
    Game::changesEveryTick = false;
    Game::still = true;
    EXPECT_EQ(Run(platform, Options(100), kStillCallbacks), 0);
    EXPECT_EQ(Game::ticks, 2);
    EXPECT_EQ(platform.waits.size(), 1u);
}

TEST_F(MainLoopTest, FailedStartReportsAndRunsNoTick) {
    HeadlessPlatform platform = MakePlatform("", true);
    Game::attachPlatform = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(platform, Options(-1)), 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("No window back end is attached"), std::string::npos) << errors;
    EXPECT_EQ(Game::ticks, 0);
}

TEST_F(MainLoopTest, AScriptedQuitEndsBeforeItsTickWithoutAnotherFrame) {
    HeadlessPlatform platform = MakePlatform("4 quit\n", true);
    EXPECT_EQ(Run(platform, Options(100)), 0);
    EXPECT_EQ(Game::ticks, 3);
    EXPECT_EQ(platform.FramesPresented(), 3);
}

TEST_F(MainLoopTest, NoTicksAtAllWithMaxTicksZero) {
    HeadlessPlatform platform = MakePlatform("", true);
    EXPECT_EQ(Run(platform, Options(0)), 0);
    EXPECT_EQ(Game::inits, 1);
    EXPECT_EQ(Game::ticks, 0);
}

TEST_F(MainLoopTest, StopSignalsEndTheRunAndTheirHandlersAreRestored) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SetUp();
        HeadlessPlatform platform = MakePlatform("", true);
        Game::onTick = [signalNumber] {
            if (Game::ticks == 3) std::raise(signalNumber);
        };
        EXPECT_EQ(Run(platform, Options(100)), 0) << signalNumber;
        EXPECT_EQ(Game::ticks, 3) << signalNumber;
        struct sigaction current {};
        sigaction(signalNumber, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signalNumber;
    }
}

TEST_F(MainLoopTest, DrawingIsRefusedOutsideTheFrameCallback) {
    HeadlessPlatform platform = MakePlatform("", true);
    Game::onTick = [] { GameX.Draw().FillRect(kRed, 0, 0, 10, 10); };
    Game::onDraw = [] { GameX.Draw().FillRect(kRed, 20, 0, 30, 10); };
    EXPECT_EQ(Run(platform, Options(2)), 0);
    EXPECT_EQ(GameX.Frame().ColorAt(5, 5), (Color{0, 0, 0}));
    EXPECT_EQ(GameX.Frame().ColorAt(25, 5), kRed);
}

// Notes what the loop hands it: the tick each frame was drawn after, read from the frame's
// first pixel, which the draw callback sets to the tick's number.
struct NotingRecorder : TickRecorder {
    long completeAfter = -1;  // Complete() from this tick on
    long failAt = -1;         // Take() fails for this tick's frame
    int status = 0;
    std::vector<long> framesOfTicks;
    std::vector<bool> finishes;  // the `stopped` of each Finish

    bool Complete() override { return completeAfter >= 0 && Game::ticks >= completeAfter; }
    bool Take(const Framebuffer& frame) override {
        framesOfTicks.push_back(static_cast<long>(frame.color[0] & 0xFFFFFFu));
        return Game::ticks != failAt;
    }
    int Finish(bool stopped) override {
        finishes.push_back(stopped);
        return status;
    }
};

void PaintTickNumber() { GameX.Frame().color[0] = 0xFF000000u | static_cast<std::uint32_t>(Game::ticks); }

std::vector<long> TicksFromOneTo(long last) {
    std::vector<long> ticks;
    for (long tick = 1; tick <= last; ++tick) ticks.push_back(tick);
    return ticks;
}

// Also when the loop is late and runs several ticks before a frame reaches the platform.
TEST_F(MainLoopTest, ARecorderTakesTheFrameOfEveryTickUntilItIsComplete) {
    HeadlessPlatform platform = MakePlatform("", false);
    Game::onDraw = [this] {
        PaintTickNumber();
        if (Game::ticks == 3) clock.now += std::chrono::milliseconds(100);
    };
    NotingRecorder recorder;
    recorder.completeAfter = 9;
    recorder.status = 7;
    LoopOptions options = Options(100);
    options.recorder = &recorder;
    EXPECT_EQ(Run(platform, options), 7);
    EXPECT_EQ(Game::ticks, 9);
    EXPECT_EQ(recorder.framesOfTicks, TicksFromOneTo(8)) << "the tick that completes it is not drawn";
    EXPECT_LT(platform.FramesPresented(), 8) << "no catch-up happened";
    EXPECT_EQ(recorder.finishes, std::vector<bool>{false});
}

TEST_F(MainLoopTest, ARecorderLearnsWhetherTheRunWasStopped) {
    struct Case {
        const char* script;
        long maxTicks;
        long failAt;
        std::function<void()> onTick;
        long ticks;
        bool stopped;
    };
    const Case cases[] = {
        {"", 5, -1, nullptr, 5, false},
        {"", 100, 4, nullptr, 4, false},
        {"4 quit\n", 100, -1, nullptr, 3, true},
        {"", 100, -1, [] { if (Game::ticks == 3) std::raise(SIGTERM); }, 3, true},
    };
    for (const Case& c : cases) {
        SetUp();
        HeadlessPlatform platform = MakePlatform(c.script, true);
        Game::onDraw = PaintTickNumber;
        Game::onTick = c.onTick;
        NotingRecorder recorder;
        recorder.failAt = c.failAt;
        LoopOptions options = Options(c.maxTicks);
        options.recorder = &recorder;
        EXPECT_EQ(Run(platform, options), 0) << c.script;
        EXPECT_EQ(Game::ticks, c.ticks) << c.script;
        EXPECT_EQ(recorder.framesOfTicks, TicksFromOneTo(c.ticks)) << c.script;
        EXPECT_EQ(recorder.finishes, std::vector<bool>{c.stopped}) << c.script;
    }
}

// The loop waits for input only after a round that changed nothing, while the game says it is
// still and no recorder takes the frames, on a back end that can wait; else it sleeps until
// each tick is due, as before.
TEST_F(MainLoopTest, WithoutAllThatMayRestEachTickIsSleptFor) {
    const struct {
        const char* what;
        bool still;
        bool changesEveryTick;
        bool saysWhetherStill;
        bool recorded;
        bool backEndWaits;
    } cases[] = {
        {"a game that is not still", false, false, true, false, true},
        {"a game that does not say", true, false, false, false, true},
        {"a change in every tick", true, true, true, false, true},
        {"a recorder", true, false, true, true, true},
        {"a back end that cannot wait", true, false, true, false, false},
    };
    for (const auto& c : cases) {
        SetUp();
        clock = FakeClock{};
        WaitingPlatform waiting(clock);
        HeadlessPlatform plain = MakePlatform("", false);
        Game::still = c.still;
        Game::changesEveryTick = c.changesEveryTick;
        NotingRecorder recorder;
        LoopOptions options = Options(61);
        if (c.recorded) options.recorder = &recorder;
        EXPECT_EQ(Run(c.backEndWaits ? waiting : plain, options, c.saysWhetherStill ? kStillCallbacks : kCallbacks), 0);
        EXPECT_EQ(Game::ticks, 61) << c.what;
        EXPECT_EQ(clock.sleeps, 60) << c.what;
        EXPECT_TRUE(waiting.waits.empty()) << c.what;
    }
}

// Runs the test body in a fresh temporary working directory.
class MainLoopFilesTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        MainLoopTest::TearDown();
    }

    TempDir dir;
    std::filesystem::path previous;
};

void PaintTopLeftRed() { GameX.Frame().color[0] = kRed.Packed(); }

TEST_F(MainLoopFilesTest, F12WritesAScreenshotOfTheFrameAfterItsTick) {
    HeadlessPlatform platform = MakePlatform("2 key 0x58\n3 key 0x58\n", true);
    std::vector<std::string> names;
    Game::onDraw = [] {
        if (Game::ticks == 2) PaintTopLeftRed();
    };
    GameX.onScreenshot = [&names](const std::string& name) { names.push_back(name); };
    EXPECT_EQ(Run(platform, Options(4)), 0);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with("tarvane-")) << names[0];
    EXPECT_TRUE(names[0].ends_with(".png")) << names[0];
    EXPECT_NE(names[0], names[1]);
    PngImage image;
    std::string error;
    ASSERT_TRUE(ReadPng(names[0], image, error)) << error;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 768);
    EXPECT_EQ(image.At(0, 0), kRed);
}

TEST_F(MainLoopFilesTest, WritesTheLastFrameAtExit) {
    HeadlessPlatform platform = MakePlatform("", true);
    Game::onDraw = PaintTopLeftRed;
    LoopOptions options = Options(3);
    options.screenshotPath = "last frame.png";
    EXPECT_EQ(Run(platform, options), 0);
    PngImage image;
    std::string error;
    ASSERT_TRUE(ReadPng("last frame.png", image, error)) << error;
    EXPECT_EQ(image.At(0, 0), kRed);
    EXPECT_EQ(image.At(1, 0), (Color{0, 0, 0}));
}

TEST_F(MainLoopFilesTest, AnUnwritableExitScreenshotFailsTheRun) {
    HeadlessPlatform platform = MakePlatform("", true);
    LoopOptions options = Options(1);
    options.screenshotPath = "no such folder/shot.png";
    testing::internal::CaptureStderr();
    EXPECT_NE(Run(platform, options), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("no such folder/shot.png"), std::string::npos) << errors;
}

}  // namespace
