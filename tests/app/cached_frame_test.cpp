// Frames drawn with the drawing caches against the same frames drawn from scratch, pixel for
// pixel and depth for depth, over a random run of the program: varied numbers of frames per
// tick, keys that show, hide and switch the graphs and the console, pause, step, seek and
// speed up the replay or freeze the live picture, camera turns and zooms, the Reset button,
// the pointer over the graphs, console lines of every length and notices over the view. Over
// such a run too, frames drawn only where their drawing changed against frames from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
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
        GameX.Input() = RandomInput(random, tick);
        GameX.MarkInputChanges();
        GameRun();
        GameX.Input() = InputState{};
        if (percent(random) < 10) debugConsole->PrintLine("%s", RandomText(random).c_str());
        if (percent(random) < 5) notices.Show("cached-frames", RandomText(random));
        if (percent(random) < 5) notices.Clear("cached-frames");
        check(tick);
        if (testing::Test::HasFatalFailure()) return;
    }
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

// Each frame as the main loop draws it, where its drawing changed since the last, against the
// same frame drawn from scratch; what it says changed holds every pixel that did.
TEST_F(CachedFrames, FramesRedrawnWhereTheyChangedEqualFramesFromScratch) {
    GameX.RedrawWhole();
    Framebuffer shown = GameX.Frame();
    int partly = 0;  // frames that changed, but not everywhere
    RandomRun(20261225, [&](int tick) {
        const std::vector<PixelRect>& changed = GameX.DrawFrame(GameDraw);
        const bool whole = changed.size() == 1 && changed[0] == PixelRect{0, 0, shown.width, shown.height};
        partly += changed.empty() || whole ? 0 : 1;
        ASSERT_EQ(ChangeOutside(shown, GameX.Frame(), changed), "") << "tick " << tick;
        shown = GameX.Frame();
        ASSERT_EQ(CompareWithScratch(shown), "") << "tick " << tick;
    });
    EXPECT_GT(partly, kTicks / 4);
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

}  // namespace
