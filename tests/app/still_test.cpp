// The program's word that it is still (GameStill), on which the main loop stops ticking until
// input comes: over a random run through everything that changes without input, whenever it
// holds before a tick without input, that tick marks nothing for the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/port_choice.h"
#include "app/serial_link.h"
#include "engine/gamex.h"
#include "export/live_csv.h"
#include "recording/recording.h"
#include "sensor/frame_silence.h"
#include "support/process.h"
#include "support/program_tick.h"
#include "support/sensor_line.h"
#include "ui/graph.h"

namespace {

// What a tick of the program does besides the change made just before it, as the change is
// made in a tick of its own in the program (a click, a key, the port list).
void Settle() { RunTick(Still()); }

void NoDrawing() {}

// Something that changes the program without input, from its start to its end.
struct Stir {
    const char* what;
    std::function<void()> begin;
    std::function<void()> end;
    int leastTicks;  // that it lasts, for what it changes to show
};

class StillProgram : public testing::Test {
protected:
    void SetUp() override {
        SwitchSensorPort(kNoPortName);
        Settle();
        WriteWholeFile("still-replay.txt", std::string(2000, '\n'));
    }
    void TearDown() override {
        if (recordingState == RecordingState::Replaying) EndReplay();
        recordingFile.Close();
        recordingState = RecordingState::Idle;
        appOptions.replayFile.clear();
        graphsHidden = true;
        for (Graph* graph : GraphsInOrder()) graph->SetEnabled(false);
        notices = Notices();
        GameX.Input() = InputState{};
    }

    // A tick without input, after the marks before it were taken by a frame.
    void CheckedTick() {
        GameX.DrawFrame(NoDrawing);
        const bool still = GameStill();
        RunTick(Still());
        stillTicks += still ? 1 : 0;
        ASSERT_FALSE(still && GameX.ChangeMarked()) << "tick " << tickNumber << ", while " << now;
    }
    void CheckedTicks(int count) {
        for (int i = 0; i < count && !HasFatalFailure(); ++i) CheckedTick();
    }

    // Keys and pointer moves that change nothing on their own afterwards.
    void RandomInput(std::mt19937& random) {
        constexpr int kKeys[] = {KeyCode::Grave, KeyCode::Digit0, KeyCode::Digit1, KeyCode::Space,
                                 KeyCode::F1,    KeyCode::G};
        std::uniform_int_distribution<std::size_t> key(0, std::size(kKeys) - 1);
        std::uniform_int_distribution<int> x(0, 1279);
        std::uniform_int_distribution<int> y(0, 700);
        RunTick(random() % 2 == 0 ? Pressing(kKeys[key(random)]) : PointerAt(x(random), y(random)));
    }

    std::vector<Stir> Stirs() {
        const auto onGraph = [] {
            if (graphsHidden) RunTick(Pressing(KeyCode::Digit0));
            if (!avgAccXGraph->enabled) RunTick(Pressing(KeyCode::Digit1));
            RunTick(PointerAt(avgAccXGraph->innerLeft + 20, avgAccXGraph->innerTop + 20));
        };
        const auto endReplay = [] {
            if (recordingState == RecordingState::Replaying) EndReplay();
            Settle();
        };
        return {
            {"a port open, silent until it is told", [this] { SwitchSensorPort(sensor.SlavePath()); Settle(); },
             [] { SwitchSensorPort(kNoPortName); Settle(); }, FrameSilence::limitTicks + 1},
            {"a recording", [] { StartLogAction(); Settle(); },
             [] {
                 recordingFile.Close();
                 recordingState = RecordingState::Idle;
                 Settle();
             },
             3},
            {"a replay", [] { StartReplay("still-replay.txt"); Settle(); }, endReplay, 3},
            // Both set before the first tick.
            {"a replay asked for at the start", [] { appOptions.replayFile = "still-replay.txt"; }, endReplay, 3},
            {"a CSV whose first write fails",
             [] {
                 std::string error;
                 ASSERT_TRUE(liveCsv.Open("/dev/full", "", error)) << error;
             },
             [] {}, 1},
            {"a notice that fades", [] { notices.Flash("still: a notice that fades"); Settle(); }, [] {},
             Notices::kFlashTicks + 1},
            {"the pointer on a shown graph", onGraph, [] { RunTick(PointerAt(300, 300)); }, 3},
        };
    }

    SensorLine sensor;
    int stillTicks = 0;
    std::string now;  // what stirs the program, for the failure's message
};

// Each stir twice in a random order, for a random while beyond what it needs; between them
// still stretches and input, now and then the pointer on a graph during another stir.
TEST_F(StillProgram, NoTickWithoutInputChangesAnythingWhileTheProgramSaysItIsStill) {
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> extra(0, 40);
    const std::vector<Stir> stirs = Stirs();
    std::vector<const Stir*> order;
    for (const Stir& stir : stirs) order.insert(order.end(), 2, &stir);
    std::shuffle(order.begin(), order.end(), random);
    const Stir& pointer = stirs.back();
    for (const Stir* stir : order) {
        now = stir->what;
        stir->begin();
        CheckedTicks(stir->leastTicks + extra(random));
        if (stir != &pointer && random() % 3 == 0) {
            now = std::string(stir->what) + " and " + pointer.what;
            pointer.begin();
            CheckedTicks(extra(random));
            pointer.end();
        }
        stir->end();
        now = "nothing";
        CheckedTicks(extra(random));
        for (int i = extra(random) / 10; i > 0; --i) RandomInput(random);
        CheckedTicks(extra(random) + 1);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(stillTicks, 300);
}

}  // namespace
