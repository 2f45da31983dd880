// Frames drawn with the drawing caches against the same frames drawn from scratch, pixel for
// pixel and depth for depth, over a random run of the program: varied numbers of frames per
// tick, keys that show, hide and switch the graphs and the console, pause, step, seek and
// speed up the replay or freeze the live picture, camera turns and zooms, the Reset button,
// the pointer over the graphs, console lines of every length and notices over the view. Over
// such a run too, frames drawn only where their drawing changed against frames from scratch,
// on through long still stretches whose frames are not drawn unless something marked a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/callbacks.h"
#include "console.h"
#include "engine/gamex.h"
#include "model/figure.h"
#include "recording/recording.h"
#include "sensor/frame_encoder.h"
#include "support/draw_capture.h"
#include "support/loaded_font.h"
#include "support/process.h"
#include "support/program_tick.h"
#include "ui/graph.h"

namespace {

constexpr int kTicks = 100;

// One recording line of `frames` frames of random readings.
std::string RandomLine(std::mt19937& random, int frames) {
    std::uniform_int_distribution<int> reading(0, FrameEncoder::maxReading);
    std::string line;
    for (int f = 0; f < frames; ++f) {
        SensorReadings readings;
        for (int& r : readings) r = reading(random);
        line += "1 ";
        for (const std::uint8_t byte : FrameEncoder::Pack(FrameEncoder::Carriable(readings))) {
            line += std::to_string(byte) + " ";
        }
    }
    return line + "\n";
}

// Text of any length, with now and then a newline or a character the font does not hold.
std::string RandomText(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 150);
    std::uniform_int_distribution<int> character(0, 99);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text) {
        const int pick = character(random);
        c = pick == 0 ? '\n' : pick == 1 ? '\x7f' : static_cast<char>(' ' + pick % 95);
    }
    return text;
}

InputState RandomInput(std::mt19937& random, int tick) {
    constexpr int kKeys[] = {KeyCode::Grave,  KeyCode::Digit0, KeyCode::Digit9,      KeyCode::Digit1,
                             KeyCode::W,      KeyCode::C,      KeyCode::A,           KeyCode::Space,
                             KeyCode::Period, KeyCode::Right,  KeyCode::Left,        KeyCode::PageUp,
                             KeyCode::Home,   KeyCode::RightBracket, KeyCode::LeftBracket};
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> move(-40, 40);
    std::uniform_int_distribution<int> graphX(512, 1279);
    std::uniform_int_distribution<int> graphY(0, 767);
    InputState input;
    for (const int key : kKeys) input.newlyPressed[key] = percent(random) < 3;
    input.newlyPressed[KeyCode::End] = tick == kTicks - 20;  // the last ticks run without a replay
    if (percent(random) < 15) {  // a camera turn, now and then with the wheel
        input.buttonDown[1] = true;
        input.moveX = move(random);
        input.moveY = move(random);
        input.moveWheel = percent(random) < 30 ? 120 * (move(random) / 20) : 0;
    }
    // The Reset button goes down every 37th tick and up in the next; else the pointer rests
    // on the Reset button or over the graphs.
    const bool overGraphs = tick % 37 != 0 && percent(random) < 50;
    input.mouseX = overGraphs ? graphX(random) : 355;
    input.mouseY = overGraphs ? graphY(random) : 738;
    input.buttonDown[0] = tick % 37 == 0;
    return input;
}

class CachedFrames : public testing::Test {
protected:
    void SetUp() override { GameX.Draw().SetFont(&LoadedFont()); }
    void TearDown() override {
        GameX.Draw().SetFont(nullptr);
        GameX.Draw().SetCaching(true);
        recordingState = RecordingState::Idle;
        replayFinished = false;
        graphsHidden = true;
        allGraphsEnabled = false;
        for (Graph* graph : GraphsInOrder()) graph->SetEnabled(false);
        debugConsole->visible = false;
        cameraOrbit = Vector3(0.0f, 0.5f, 250.0f);
        mainCamera.SetOrbit(cameraOrbit);
        figure->ResetPose();
        notices.Clear("cached-frames");
        GameX.Input() = InputState{};
    }

    // The frame with the caches, then from scratch; empty when both are the same.
    static std::string CompareFrame() {
        GameX.Draw().SetCaching(true);
        GameDraw();
        const Framebuffer cached = GameX.Frame();
        GameX.Draw().SetCaching(false);
        GameDraw();
        GameX.Draw().SetCaching(true);
        const Framebuffer& fresh = GameX.Frame();
        for (std::size_t i = 0; i < fresh.color.size(); ++i) {
            if (cached.color[i] != fresh.color[i] ||
                std::bit_cast<std::uint32_t>(cached.depth[i]) != std::bit_cast<std::uint32_t>(fresh.depth[i])) {
                return "pixel (" + std::to_string(i % fresh.width) + ", " +
                       std::to_string(i / fresh.width) + ") differs";
            }
        }
        return {};
    }
};

// A random run: a replay of random frames that is sought, paused and sped up, then ended for
// the last ticks, which run live; `check` after every tick.
void RandomRun(std::uint32_t seed, const std::function<void(int tick)>& check) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> frames(0, 3);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string recording;
    for (int tick = 0; tick < kTicks - 10; ++tick) recording += RandomLine(random, frames(random));
    WriteWholeFile("cached-run.txt", recording);
    StartReplay("cached-run.txt");
    graphsHidden = false;
    debugConsole->visible = true;
    for (int tick = 1; tick <= kTicks; ++tick) {
        RunTick(RandomInput(random, tick));
        if (percent(random) < 10) debugConsole->PrintLine("%s", RandomText(random).c_str());
        if (percent(random) < 5) notices.Show("cached-frames", RandomText(random));
        if (percent(random) < 5) notices.Clear("cached-frames");
        check(tick);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// After a random run, live without a port, whose read error repeats every tick and whose
// repeats the console tells now and then: long stretches of still ticks with what changes on
// its own among them, a notice that fades, the age under a pointer resting on a graph and a
// recording running alone whose file goes; `check` after every tick.
void QuietRun(const std::function<void(int tick)>& check) {
    int tick = kTicks;
    const auto run = [&](const InputState& input, int count) {
        for (int i = 0; i < count && !testing::Test::HasFatalFailure(); ++i) {
            RunTick(input);
            check(++tick);
        }
    };
    run(PointerAt(300, 300), 1);
    if (!debugConsole->visible) run(Pressing(KeyCode::Grave), 1);
    notices.Flash("cached-frames: a notice that fades");
    run(Still(), Notices::kFlashTicks + 5);
    if (graphsHidden) run(Pressing(KeyCode::Digit0), 1);
    if (!avgAccXGraph->enabled) run(Pressing(KeyCode::Digit1), 1);
    run(PointerAt(avgAccXGraph->innerLeft + 1, avgAccXGraph->innerTop + 5), 3);
    run(PointerAt(300, 300), 3);
    StartLogAction();
    run(Still(), 7);  // its clock shows tenths of a second
    std::filesystem::remove(kWorkingLogName);
    run(Still(), 2);
    recordingFile.Close();
    recordingState = RecordingState::Idle;
    run(Still(), static_cast<int>(Console::kRepeatReportTicks) + 2);
}

TEST_F(CachedFrames, EqualFramesDrawnFromScratchOverARandomRun) {
    RandomRun(20261222, [](int tick) { ASSERT_EQ(CompareFrame(), "") << "tick " << tick; });
}

// The first pixel outside every rectangle where `now` and `before` differ, or empty.
std::string ChangeOutside(const Framebuffer& before, const Framebuffer& now, const std::vector<PixelRect>& rects) {
    for (int y = 0; y < now.height; ++y) {
        for (int x = 0; x < now.width; ++x) {
            if (before.Pixel(x, y) == now.Pixel(x, y)) continue;
            const bool held = std::any_of(rects.begin(), rects.end(), [x, y](const PixelRect& r) {
                return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            });
            if (!held) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") changed outside";
        }
    }
    return {};
}

// The frame drawn from scratch over a framebuffer of nonsense, as the drawing alone makes it.
std::string CompareWithScratch(const Framebuffer& shown) {
    Framebuffer& frame = GameX.Frame();
    frame.color.assign(frame.color.size(), 0xFFFF00FFu);
    GameX.Draw().SetCaching(false);
    GameDraw();
    GameX.Draw().SetCaching(true);
    for (std::size_t i = 0; i < shown.color.size(); ++i) {
        if (shown.color[i] != frame.color[i]) {
            return "pixel (" + std::to_string(i % shown.width) + ", " + std::to_string(i / shown.width) + ") differs";
        }
    }
    return {};
}

int drawingPasses = 0;
void CountedGameDraw() {
    ++drawingPasses;
    GameDraw();
}

// Each frame as the main loop draws it, where its drawing changed since the last, against the
// same frame drawn from scratch; what it says changed holds every pixel that did. A frame with
// nothing marked is not drawn: a look at its drawing must then find nothing changed.
TEST_F(CachedFrames, FramesRedrawnWhereTheyChangedEqualFramesFromScratch) {
    GameX.RedrawWhole();
    Framebuffer shown = GameX.Frame();
    int partly = 0;  // frames that changed, but not everywhere
    int unmarked = 0;
    const auto check = [&](int tick) {
        const int passes = drawingPasses;
        const std::vector<PixelRect>& changed = GameX.DrawFrame(CountedGameDraw);
        if (drawingPasses == passes) {
            ++unmarked;
            GameX.MarkChanged();
            ASSERT_TRUE(GameX.DrawFrame(GameDraw).empty()) << "tick " << tick << " changed the picture unmarked";
            return;
        }
        const bool whole = changed.size() == 1 && changed[0] == PixelRect{0, 0, shown.width, shown.height};
        partly += changed.empty() || whole ? 0 : 1;
        ASSERT_EQ(ChangeOutside(shown, GameX.Frame(), changed), "") << "tick " << tick;
        shown = GameX.Frame();
        ASSERT_EQ(CompareWithScratch(shown), "") << "tick " << tick;
    };
    RandomRun(20261225, check);
    QuietRun(check);
    EXPECT_GT(partly, kTicks / 4);
    EXPECT_GT(unmarked, Notices::kFlashTicks);
}

// Nothing new: the frame draws nothing and says nothing changed, until something does.
TEST_F(CachedFrames, AFrameWithNothingNewDrawsNothing) {
    GameX.RedrawWhole();
    EXPECT_EQ(GameX.DrawFrame(GameDraw).size(), 1u);
    {
        DrawCapture capture;
        for (int tick = 0; tick < 3; ++tick) {
            GameRun();
            EXPECT_TRUE(GameX.DrawFrame(GameDraw).empty()) << "tick " << tick;
        }
        EXPECT_TRUE(capture.Calls().empty());
    }
    debugConsole->ToggleVisible();
    GameRun();
    EXPECT_FALSE(GameX.DrawFrame(GameDraw).empty());
}

// One tick of `input` and the frame after it: whether any drawing ran, and whether it changed.
struct Looked {
    bool drawn;
    bool changed;
};
Looked TickAndDraw(const InputState& input) {
    RunTick(input);
    const int passes = drawingPasses;
    const bool changed = !GameX.DrawFrame(CountedGameDraw).empty();
    return {drawingPasses > passes, changed};
}

// A still tick runs no drawing at all; a tick with any one kind of change is drawn and shows
// it. What lasts (a replay, a recording, the age under the pointer) is drawn every tick until
// it ends; a fading notice is drawn when it goes.
TEST_F(CachedFrames, OnlyTicksWithAChangeAreDrawn) {
    std::mt19937 random(7);
    WriteWholeFile("cached-short.txt", RandomLine(random, 2) + RandomLine(random, 2) + RandomLine(random, 2));
    const auto onGraph = [] { return PointerAt(avgAccXGraph->innerLeft + 1, avgAccXGraph->innerTop + 5); };
    struct Case {
        const char* what;
        std::function<InputState()> change;
        std::function<InputState()> end;  // for a change that lasts
    };
    const Case cases[] = {
        {"a key showing the console", [] { return Pressing(KeyCode::Grave); }, nullptr},
        {"a key showing the graphs", [] { return Pressing(KeyCode::Digit0); }, nullptr},
        {"a key switching a graph", [] { return Pressing(KeyCode::Digit1); }, nullptr},
        {"a console line", [] { debugConsole->PrintLine("cached frames"); return Still(); }, nullptr},
        {"a notice shown", [] { notices.Show("cached-frames", "shown"); return Still(); }, nullptr},
        {"a notice cleared", [] { notices.Clear("cached-frames"); return Still(); }, nullptr},
        {"a camera turn",
         [] {
             InputState turn = Still();
             turn.buttonDown[1] = true;
             turn.moveX = 30;
             return turn;
         },
         nullptr},
        {"a replay", [] { StartReplay("cached-short.txt"); return Still(); }, [] { return Pressing(KeyCode::End); }},
        {"the pointer resting on a graph", onGraph, [] { return PointerAt(300, 300); }},
        {"a recording",
         [] {
             StartLogAction();
             return Still();
         },
         [] {
             recordingFile.Close();
             recordingState = RecordingState::Idle;
             return Still();
         }},
        {"the whole frame forgotten", [] { GameX.RedrawWhole(); return Still(); }, nullptr},
    };
    GameX.RedrawWhole();
    TickAndDraw(PointerAt(300, 300));
    for (const Case& c : cases) {
        EXPECT_FALSE(TickAndDraw(Still()).drawn) << "a still tick before " << c.what;
        const Looked changed = TickAndDraw(c.change());
        EXPECT_TRUE(changed.drawn && changed.changed) << c.what;
        if (!c.end) continue;
        for (int tick = 0; tick < 3; ++tick) EXPECT_TRUE(TickAndDraw(Still()).drawn) << c.what << " lasting";
        EXPECT_TRUE(TickAndDraw(c.end()).changed) << c.what << " ending";
    }
    EXPECT_FALSE(TickAndDraw(Still()).drawn) << "a still tick after all";
    notices.Flash("cached-frames: a notice that fades");
    int drawn = 0;  // the console tells the port's repeated read error now and then
    for (int tick = 1; tick < Notices::kFlashTicks; ++tick) drawn += TickAndDraw(Still()).drawn ? 1 : 0;
    EXPECT_LE(drawn, Notices::kFlashTicks / static_cast<int>(Console::kRepeatReportTicks) + 1);
    const Looked faded = TickAndDraw(Still());
    EXPECT_TRUE(faded.drawn && faded.changed) << "the notice fading";
}

}  // namespace
