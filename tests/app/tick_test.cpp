// The tick and the frame of the running program, in process: GameInit once, then scripted
// input written into the engine and single GameRun/GameDraw calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/app_options.h"
#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/live_freeze.h"
#include "app/serial_link.h"
#include "console.h"
#include "engine/gamex.h"
#include "engine/platform/headless_platform.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "recording/recording.h"
#include "sensor/frame_silence.h"
#include "support/child_process.h"
#include "support/draw_capture.h"
#include "support/process.h"
#include "support/program_environment.h"
#include "support/program_tick.h"
#include "support/sensor_line.h"
#include "ui/button.h"
#include "ui/graph.h"

namespace {

// The initializer registers the environment before main runs, so its set-up comes ahead of every
// test in the program. GoogleTest takes ownership of the object, which must not be deleted here;
// the variable exists only to have the call made.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Button index 1 is the right button. The wheel is given in raw counts, 120 to a notch.
InputState RightDrag(int dx, int dy, int wheel) {
    InputState input;
    input.buttonDown[1] = true;
    input.moveX = dx;
    input.moveY = dy;
    input.moveWheel = wheel;
    return input;
}

// An orbit holds yaw in x, pitch in y and distance in z. A tick passes cameraOrbit on to
// mainCamera and axesOrbit, so all three are put back afterwards, or later tests would start from
// a turned view.
class CameraTurn : public testing::Test {
protected:
    void SetUp() override { cameraOrbit = Vector3(0.0f, 0.5f, 250.0f); }
    void TearDown() override {
        cameraOrbit = Vector3(0.0f, 0.5f, 250.0f);
        axesOrbit = Vector3(0.0f, 0.0f, 60.0f);
        mainCamera.SetOrbit(cameraOrbit);
    }
};

struct DragCase {
    Vector3 start;
    int dx, dy, wheel;
    Vector3 expected;
};

TEST_F(CameraTurn, FollowsTheRightButtonWithinItsLimits) {
    // Twenty wheel counts make one unit of distance, with the fraction dropped towards zero: 120
    // gives 6, while 19 and -19 both give 0. In the floor case -1200 counts ask for 5 - 60 = -55,
    // which is held at 2. Pitch stops at 89.9 either way, and yaw simply adds up, 350 + 1000 =
    // 1350.
    const DragCase cases[] = {
        {{0, 0.5f, 250}, 0, 0, 120, {0, 0.5f, 256}},     // one notch: 6 units
        {{0, 0.5f, 250}, 0, 0, 19, {0, 0.5f, 250}},      // less than 20 counts: nothing
        {{0, 0.5f, 250}, 0, 0, -19, {0, 0.5f, 250}},
        {{0, 0.5f, 250}, 0, 0, -120, {0, 0.5f, 244}},
        {{0, 0.5f, 5}, 0, 0, -1200, {0, 0.5f, 2}},       // the distance floor
        {{0, 0.5f, 250}, 0, 1000, 0, {0, 89.9f, 250}},   // pitch limits
        {{0, 0.5f, 250}, 0, -1000, 0, {0, -89.9f, 250}},
        {{350, 0.5f, 250}, 1000, 0, 0, {1350, 0.5f, 250}},  // yaw never wraps
    };
    for (const DragCase& c : cases) {
        cameraOrbit = c.start;
        Tick(RightDrag(c.dx, c.dy, c.wheel));
        EXPECT_EQ(cameraOrbit, c.expected) << c.dx << " " << c.dy << " " << c.wheel;
        EXPECT_EQ(mainCamera.Orbit(), cameraOrbit);
        // The small axes turn with the camera but keep their own distance of 60, whatever the
        // wheel does.
        EXPECT_EQ(axesOrbit, Vector3(cameraOrbit.x, cameraOrbit.y, 60.0f));
    }
}

// The wheel is tied to the button as well: a full notch without it must leave the distance at 250.
TEST_F(CameraTurn, MovementWithoutTheRightButtonDoesNothing) {
    InputState input = RightDrag(30, 30, 120);
    input.buttonDown[1] = false;
    Tick(input);
    EXPECT_EQ(cameraOrbit, Vector3(0.0f, 0.5f, 250.0f));
}

// The graph flags and the console's visibility are globals shared by the whole test program, so
// they are restored both before and after each test.
class Keys_ : public testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore() {
        graphsHidden = true;
        // The flag has to agree with the graphs, which are all switched off here. Left true, it
        // would make the next press of 9 switch everything off instead of on.
        allGraphsEnabled = false;
        for (Graph* graph : GraphsInOrder()) graph->SetEnabled(false);
        debugConsole->visible = false;
    }
    // Comparing this list with a vector of twelve also checks that there are exactly twelve
    // graphs.
    static std::vector<bool> Enabled() {
        std::vector<bool> enabled;
        for (Graph* graph : GraphsInOrder()) enabled.push_back(graph->enabled);
        return enabled;
    }
};

// With the graphs hidden, 9 must not even flip its flag, or the key would do the opposite of what
// is expected once they are shown.
TEST_F(Keys_, GraphKeysDoNothingWhileTheGraphsAreHiddenButTheConsoleToggles) {
    Tick(Keys({KeyCode::Digit1, KeyCode::Digit9, KeyCode::Grave}));
    EXPECT_EQ(Enabled(), std::vector<bool>(12, false));
    EXPECT_FALSE(allGraphsEnabled);
    EXPECT_TRUE(debugConsole->visible);
}

// Both keys arrive in the same tick, so graph 0 comes on only if 0 is handled before 1.
TEST_F(Keys_, ZeroShowsTheGraphsBeforeTheGraphKeysAreTested) {
    Tick(Keys({KeyCode::Digit0, KeyCode::Digit1}));
    EXPECT_FALSE(graphsHidden);
    std::vector<bool> expected(12, false);
    expected[0] = true;
    EXPECT_EQ(Enabled(), expected);
}

// W and C are switched on first to tell setting from toggling: if 9 toggled each graph, those two
// would go off. In the last tick 1 must be handled before 9. The other way round, 9 would switch
// everything off and 1 would then bring graph 0 back on.
TEST_F(Keys_, NineMakesEveryGraphEqualToItsFlag) {
    Tick(Keys({KeyCode::Digit0, KeyCode::W, KeyCode::C}));
    Tick(Keys({KeyCode::Digit9}));
    EXPECT_EQ(Enabled(), std::vector<bool>(12, true));
    Tick(Keys({KeyCode::Digit1, KeyCode::Digit9}));
    EXPECT_EQ(Enabled(), std::vector<bool>(12, false));
}

TEST_F(Keys_, EachGraphKeySwitchesItsOwnGraph) {
    const int keys[12] = {KeyCode::Digit1, KeyCode::Digit2, KeyCode::Digit3, KeyCode::Q,
                          KeyCode::W,      KeyCode::E,      KeyCode::A,      KeyCode::S,
                          KeyCode::D,      KeyCode::Z,      KeyCode::X,      KeyCode::C};
    Tick(Keys({KeyCode::Digit0}));
    for (int i = 0; i < 12; ++i) {
        Tick(Keys({keys[i]}));
        std::vector<bool> expected(12, false);
        expected[static_cast<std::size_t>(i)] = true;
        EXPECT_EQ(Enabled(), expected) << "key " << i;
        // The second press switches the graph off again, so that the next pass expects a single
        // enabled graph.
        Tick(Keys({keys[i]}));
    }
}

// A click of the left button at (x, y): down in one tick, up in the next, where it counts.
void Click(int x, int y) {
    InputState input;
    input.mouseX = x;
    input.mouseY = y;
    input.buttonDown[0] = true;
    Tick(input);
    input.buttonDown[0] = false;
    Tick(input);
}

// SYNC and the payload of the frame 784, 544, 304, 64, 336, 608.
const std::string kFrame = "1 16 32 48 64 80 96 228 111 ";

// Closes whatever recording or replay a test left running and clears the status flags. The model
// and the graphs keep what the frames did to them, so tests compare with values taken beforehand
// instead of assuming a fresh start.
class Frames : public testing::Test {
protected:
    void TearDown() override {
        recordingFile.Close();
        recordingState = RecordingState::Idle;
        replayFinished = false;
        graphsHidden = true;
    }
    // Replays `content` from a file; the next ticks take its lines.
    static void Replay(const std::string& content) {
        // Starting the replay takes no line yet; the first line is read by the next tick, and each
        // further tick reads one more.
        WriteWholeFile("replay.txt", content);
        StartReplay("replay.txt");
    }
};

// The three frames stand on one line of the recording, so a single tick receives them all. Each
// must be handled in full, with its own console line and its own sample in every graph, and not
// just the last one.
TEST_F(Frames, ThreeFramesInOneTickMoveTheModelThreeTimesAndFeedEveryGraphThrice) {
    graphsHidden = false;
    std::vector<int> before;
    for (Graph* graph : GraphsInOrder()) before.push_back(graph->next);
    const auto linesBefore = ConsoleLines().size();
    Replay(kFrame + kFrame + kFrame + "\n");
    Tick();
    const auto lines = ConsoleLines();
    ASSERT_EQ(lines.size(), linesBefore + 3);
    EXPECT_EQ(lines.back(), "784.000000, 544.000000, 304.000000, 64.000000, 336.000000, 608.000000");
    const auto graphs = GraphsInOrder();
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        // The write position wraps at the capacity, so the expected value has to wrap too: with a
        // capacity of 100, 98 + 3 gives 1.
        EXPECT_EQ(graphs[i]->next, (before[i] + 3) % graphs[i]->capacity) << i;
    }
    // The second sensor has the last three of the frame's six channels.
    EXPECT_EQ(sensorFrame.accel2, Vector3(64.0f, 336.0f, 608.0f));
}

// The first line ends after five of the frame's nine bytes. The decoder has to keep them until the
// next tick, and nothing is printed before the frame is whole.
TEST_F(Frames, AFrameSplitAcrossTicksCompletesInTheLaterTick) {
    Replay("1 16 32 48 64 \n80 96 228 111 \n");
    const auto before = ConsoleLines().size();
    Tick();
    EXPECT_EQ(ConsoleLines().size(), before);
    Tick();
    EXPECT_EQ(ConsoleLines().size(), before + 1);
}

TEST_F(Frames, TheReplayPositionCountsLinesAndFramesFromTheReplaysStart) {
    Replay("1 16 32 48 64 \n80 96 228 111 \n \n" + kFrame + kFrame + "\n");
    const std::pair<std::uint64_t, std::uint64_t> expected[] = {{1, 0}, {2, 1}, {3, 1}, {4, 3}};
    for (const auto& [line, frames] : expected) {
        Tick();
        EXPECT_EQ(replayLineNumber, line);
        EXPECT_EQ(replayFrameNumber, frames) << "line " << line;
    }
    Tick();  // the end of the data is no line
    EXPECT_EQ(replayLineNumber, 4u);
    EXPECT_EQ(recordingState, RecordingState::Idle);
    Replay(kFrame + "\n");
    // The counters are back at 0 as soon as the new replay starts, before any tick has run.
    EXPECT_EQ(replayLineNumber, 0u);
    EXPECT_EQ(replayFrameNumber, 0u);
}

TEST_F(Frames, ResetDuringAReplayRestsTheArmAndTheReplayGoesOn) {
    Replay(kFrame + "\n" + kFrame + "\n" + kFrame + "\n" + kFrame + "\n");
    Tick();
    ASSERT_NE(lowerArmSegment->phi, 0.0f);
    Click(355, 738);  // "Reset"; its two ticks replay lines 2 and 3 before it acts
    EXPECT_EQ(lowerArmSegment->phi, 0.0f);
    EXPECT_EQ(lowerArmSegment->position, Vector3());
    EXPECT_EQ(figure->shoulderPhi, -1.570795f);
    EXPECT_EQ(recordingState, RecordingState::Replaying);
    const auto before = ConsoleLines().size();
    Tick();
    EXPECT_EQ(ConsoleLines().size(), before + 1);
}

TEST_F(Frames, TheStatusLineFollowsTheRecordingState) {
    struct Case {
        RecordingState state;
        bool finished;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {RecordingState::Idle, false, {}},
        {RecordingState::Recording, false, {"Logging..."}},
        {RecordingState::Replaying, false, {"Reading from log file..."}},
        {RecordingState::Idle, true, {"Done Reading from log file!"}},
    };
    const std::vector<std::string> statusTexts = {"Logging...", "Reading from log file...",
                                                  "Done Reading from log file!"};
    for (const Case& c : cases) {
        // The state is set directly and only drawn, with no tick that could change it. The
        // finished text needs the extra flag because the state alone is Idle both before and after
        // a replay.
        recordingState = c.state;
        replayFinished = c.finished;
        DrawCapture capture;
        GameDraw();
        std::vector<std::string> drawn;
        for (const DrawCall& call : capture.Of(DrawCall::Kind::Text)) {
            // A frame draws other texts too; only the status texts are looked at, so a wrong one
            // or a second one is still noticed.
            if (std::find(statusTexts.begin(), statusTexts.end(), call.text) == statusTexts.end()) continue;
            EXPECT_EQ(call.x1, 10);
            EXPECT_EQ(call.y1, 700);
            drawn.push_back(call.text);
        }
        EXPECT_EQ(drawn, c.texts);
    }
}

}  // namespace

namespace {

// A disk that fills up: the working file is /dev/full, where every write that reaches the
// device fails.
TEST(RecordingOnAFullDisk, IsReportedOnceAndAgainWhenTheFileIsClosed) {
    // Any earlier working file has to go first, because creating a link fails when the name is
    // taken.
    std::filesystem::remove(kWorkingLogName);
    std::filesystem::create_symlink("/dev/full", kWorkingLogName);
    StartLogAction();
    const std::string expected = std::string("Could not write ") + kWorkingLogName + ": No space left on device";
    const std::uint8_t record[3] = {1, 200, 7};
    for (int tick = 0; tick < 5000; ++tick) {
        // No tick runs here, so the bytes are put where a tick would leave its input before
        // RecordStep is called. The many records make writes fail while the recording is still
        // running, yet the message may appear only once.
        std::copy(record, record + 3, byteBuffer);
        byteCount = 3;
        RecordStep();
    }
    auto lines = ConsoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1);
    // Closing returns false for the failed writes, so a caller that only looks at the result of
    // Close still learns that the file is incomplete.
    EXPECT_FALSE(recordingFile.Close());
    recordingState = RecordingState::Idle;
    std::filesystem::remove(kWorkingLogName);
}

}  // namespace

namespace {

// Every call as text, so that two frames' calls can be compared as a whole.
std::vector<std::string> Described(const std::vector<DrawCall>& calls) {
    std::vector<std::string> texts;
    for (const DrawCall& c : calls) {
        std::string text = std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.x1) + " " +
                           std::to_string(c.y1) + " " + std::to_string(c.x2) + " " + std::to_string(c.y2) +
                           " " + c.text;
        for (const Vector3& p : c.points) {
            text += " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
        }
        texts.push_back(text);
    }
    return texts;
}

// The capture has to exist before GameDraw runs to receive its calls. No tick is run, so taking a
// frame does not move the program on.
std::vector<std::string> FrameCalls() {
    DrawCapture capture;
    GameDraw();
    return Described(capture.Calls());
}

// The live picture, fed from a sensor line the program reads as its port.
class LiveFreezeTest : public testing::Test {
protected:
    // The port start-up opened, if any, gives way to the line, read as the program reads it.
    void SetUp() override {
        // The order matters: the reader is stopped before the port it reads is opened anew, and
        // started only once the port is open. If opening fails, the assertion ends the set-up and
        // the test is not run.
        serialReader.Stop();
        ASSERT_EQ(serialPort.Open(sensor.SlavePath()), S_OK);
        serialReader.Start(serialPort);
        graphsHidden = false;
        for (Graph* graph : GraphsInOrder()) graph->SetEnabled(true);
    }
    // The freeze is ended first, so that no later test draws a held picture. The reader is stopped
    // before the port is closed under it, and the sensor line, being a member, outlives both.
    void TearDown() override {
        liveFreeze.End();
        serialReader.Stop();
        serialPort.Close();
        graphsHidden = true;
        for (Graph* graph : GraphsInOrder()) graph->SetEnabled(false);
    }
    // Sends the frames and ticks until the program has decoded them all.
    void Feed(int frames) {
        // The target is fixed before sending, since frames may be decoded from the first tick on.
        // The ticks are run by the wait's own condition; without them the count would never rise.
        // A failed assertion leaves only this helper, and the calling test goes on.
        const std::uint64_t until = liveFrameNumber + static_cast<std::uint64_t>(frames);
        sensor.Send(FrameBytes(SampleFrames(frames)));
        ASSERT_TRUE(WaitUntil([&] { Tick(); return liveFrameNumber >= until; }, 10.0));
    }

    SensorLine sensor;
};

// Two things are compared separately: the drawn calls, which must stay identical while frozen, and
// the model and graph behind them, which must go on taking frames. After the second Space the
// picture has to differ from the frozen one and no longer say that it is paused.
TEST_F(LiveFreezeTest, SpaceHoldsThePictureWhileTheModelGoesOnAndShowsThePresentAgain) {
    Feed(3);
    Tick(Keys({KeyCode::Space}));
    ASSERT_TRUE(liveFreeze.Frozen());
    const std::vector<std::string> frozen = FrameCalls();
    EXPECT_NE(std::find_if(frozen.begin(), frozen.end(),
                           [](const std::string& call) { return call.find(" paused") != std::string::npos; }),
              frozen.end());
    const float phiBefore = lowerArmSegment->phi;
    const std::int32_t nextBefore = avgAccXGraph->next;
    Feed(4);
    EXPECT_NE(lowerArmSegment->phi, phiBefore) << "the model stood still";
    EXPECT_EQ(avgAccXGraph->next, (nextBefore + 4) % avgAccXGraph->capacity) << "samples were lost";
    EXPECT_EQ(FrameCalls(), frozen);
    Tick(Keys({KeyCode::Space}));
    EXPECT_FALSE(liveFreeze.Frozen());
    const std::vector<std::string> present = FrameCalls();
    EXPECT_NE(present, frozen);
    EXPECT_EQ(std::count_if(present.begin(), present.end(),
                            [](const std::string& call) { return call.find(" paused") != std::string::npos; }),
              0);
}

// A sample's age is counted in ticks, at 60 to the second. The newest one arrived in the last tick
// of Feed; the tick with Space and the 60 after it make 61, and 61 / 60 = 1.0167 is shown as 1.02.
TEST_F(LiveFreezeTest, ReadingAFrozenChartCountsTheAgeToNow) {
    Feed(2);
    Tick(Keys({KeyCode::Space}));
    for (int i = 0; i < 60; ++i) Tick();
    const Graph& graph = *avgAccXGraph;
    // The samples lie in a ring, where next may be below oldest. Adding the capacity keeps the
    // difference from going negative: with a capacity of 10, oldest 5 and next 2 give 7 samples.
    const int stored = (graph.next - graph.oldest + graph.capacity) % graph.capacity;
    // One sample takes one pixel from the left edge on. The pointer is written straight into the
    // input because passing it through a tick would age the sample by one more.
    GameX.Input().mouseX = graph.innerLeft + stored - 1;  // the newest sample
    GameX.Input().mouseY = 100;
    DrawCapture capture;
    GameDraw();
    GameX.Input() = InputState{};
    const auto texts = capture.Of(DrawCall::Kind::Text);
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const DrawCall& call) { return call.text == "1.02 s ago"; }),
              texts.end());
}

TEST_F(LiveFreezeTest, AReplayEndsTheFreezeAndSpaceDoesNotFreezeIt) {
    Tick(Keys({KeyCode::Space}));
    ASSERT_TRUE(liveFreeze.Frozen());
    // Two lines keep the replay going through both ticks below, so the second Space is pressed
    // while it still runs.
    WriteWholeFile("replay.txt", kFrame + "\n" + kFrame + "\n");
    StartReplay("replay.txt");
    Tick();
    EXPECT_FALSE(liveFreeze.Frozen());
    Tick(Keys({KeyCode::Space}));
    EXPECT_FALSE(liveFreeze.Frozen());
    // The fixture's tear-down deals with the port and the graphs only, so the replay is ended
    // here.
    recordingFile.Close();
    recordingState = RecordingState::Idle;
    replayFinished = false;
}

}  // namespace

namespace {

// Each tick of the program ages the notice by one: after kFlashTicks - 1 of them it must still be
// there, and the next one removes it.
TEST(TickNotices, AOneOffFadesAfterSixHundredTicks) {
    for (int i = 0; i < Notices::kFlashTicks; ++i) notices.Tick();  // what earlier tests left
    notices.Flash("one-off");
    for (int i = 0; i < Notices::kFlashTicks - 1; ++i) Tick();
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"one-off"});
    Tick();
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{});
}

// A name taken by a folder: "Start Log" says why and leaves nothing to save.
TEST(StartLogWithoutItsFile, StaysIdleWithSaveLogUnavailable) {
    std::filesystem::remove(kWorkingLogName);
    std::filesystem::create_directory(kWorkingLogName);
    // The button is enabled first, so that finding it disabled afterwards shows that
    // StartLogAction did it.
    saveLogButton->Enable();
    StartLogAction();
    const std::string expected = std::string("Could not create ") + kWorkingLogName + ": Is a directory";
    EXPECT_EQ(recordingState, RecordingState::Idle);
    EXPECT_TRUE(saveLogButton->disabled);
    EXPECT_EQ(ConsoleLines().back(), expected);
    EXPECT_EQ(notices.Texts().back(), expected);
    std::filesystem::remove(kWorkingLogName);
    for (int i = 0; i < Notices::kFlashTicks; ++i) notices.Tick();
}

// A failure that a later "Start Log" or replay mends is not shown beside what went well.
TEST(StartLogWithoutItsFile, ALaterSuccessEndsTheFailuresNotice) {
    // A folder under the working file's name makes the first start fail; once it is removed, the
    // same call succeeds and must take the old notice away. The second half does the same with a
    // replay, first of a file that does not exist.
    std::filesystem::remove(kWorkingLogName);
    std::filesystem::create_directory(kWorkingLogName);
    StartLogAction();
    ASSERT_EQ(notices.Texts().size(), 1u);
    std::filesystem::remove(kWorkingLogName);
    StartLogAction();
    EXPECT_EQ(recordingState, RecordingState::Recording);
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{});
    recordingFile.Close();
    recordingState = RecordingState::Idle;
    std::filesystem::remove(kWorkingLogName);
    StartReplay("no such recording.txt");
    ASSERT_EQ(notices.Texts().size(), 1u);
    WriteWholeFile("a recording.txt", "1 2 3\n");
    StartReplay("a recording.txt");
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{});
    // No tick runs here to reach the end of the data, so the replay is ended by hand.
    EndReplay();
    replayFinished = false;
    std::filesystem::remove("a recording.txt");
}

// Failed writes are shown for as long as that recording lasts; a new one starts clean.
TEST(RecordingOnAFullDisk, IsShownUntilANewRecordingStarts) {
    std::filesystem::remove(kWorkingLogName);
    std::filesystem::create_symlink("/dev/full", kWorkingLogName);
    StartLogAction();
    const std::string incomplete =
        std::string("Recording incomplete: Could not write ") + kWorkingLogName + ": No space left on device";
    byteBuffer[0] = 7;
    byteCount = 1;
    RecordStep();
    // A single byte could wait in a buffer without an error. The flush brings it to the device, so
    // the failure is known at once.
    FlushTickOutput();
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{incomplete});
    // With the link gone, the next start creates an ordinary file. The failed recording is
    // deliberately still open at that point: starting anew must drop its notice without a separate
    // close.
    std::filesystem::remove(kWorkingLogName);
    StartLogAction();
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{});
    recordingFile.Close();
    recordingState = RecordingState::Idle;
    std::filesystem::remove(kWorkingLogName);
}

}  // namespace

namespace {

PortInfo ListedPort(const std::string& path, bool usb) {
    PortInfo port;
    port.path = path;
    port.usb = usb;
    return port;
}

// The port chosen from a given list, and what the user is told about it.
class SensorPort : public testing::Test {
protected:
    void SetUp() override { ClosePort(); }
    void TearDown() override {
        // Back to a port that is closed and no longer counts as working, as after a failed start.
        ClosePort();
        // The tick comes before the notices are cleared, so that anything it still reports about
        // the closed port is cleared as well.
        Tick();
        notices = Notices();
    }
    static void ClosePort() {
        serialReader.Stop();  // it reads the port until then
        serialPort.Close();
    }
};

// Only the entry marked as USB counts as an adapter, so /dev/ttyS0 is passed over although it is
// listed first. The silence is told on the console and in a notice once limitTicks ticks have
// passed without a frame, and a single frame is enough to take the notice away.
TEST_F(SensorPort, AutoOpensTheOneAdapterAndASilentLineIsANoticeUntilFramesCome) {
    SensorLine sensor;
    OpenSensorPort("auto", [&] {
        return std::vector<PortInfo>{ListedPort("/dev/ttyS0", false), ListedPort(sensor.SlavePath(), true)};
    });
    EXPECT_EQ(ConsoleLines().back(), sensor.SlavePath() + " Configured Correctly.");
    for (int tick = 0; tick < FrameSilence::limitTicks; ++tick) Tick();
    const std::string silence = "No frames from " + sensor.SlavePath() + " for 3 s: is the sensor switched on and connected?";
    EXPECT_EQ(ConsoleLines().back(), silence);
    // The notice says the window's way to another port.
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{silence + " Press P to choose a port."});

    sensor.Send(FrameBytes(SampleFrames(1)));
    // The bytes take a moment through the pseudo-terminal.
    for (int tick = 0; tick < 2000 && !notices.Texts().empty(); ++tick) Tick();
    EXPECT_TRUE(notices.Texts().empty());
    EXPECT_EQ(ConsoleLines().back(), FrameConsoleLine(SampleFrames(1)[0]));
}

TEST_F(SensorPort, AutoWithoutASingleAdapterSaysSoAndLeavesThePortClosed) {
    // The console the command line's way, the notice the window's.
    const std::string choose = " Name one with --port NAME; --list-ports describes them.";
    const std::string pressP = " Press P to choose a port.";
    // Finding no adapter and finding two are both failures, since "auto" never guesses between
    // them. With none, the ports that do exist are listed at the end; with two, the adapters are
    // already named and no list follows.
    const struct {
        std::vector<PortInfo> ports;
        std::string words;
        std::string notice;
    } cases[] = {
        {{ListedPort("/dev/ttyS0", false)}, "auto: no USB serial adapter found." + choose + " Serial ports here: /dev/ttyS0.",
         "auto: no USB serial adapter found." + pressP + " Serial ports here: /dev/ttyS0."},
        {{ListedPort("/dev/ttyUSB0", true), ListedPort("/dev/ttyUSB1", true)},
         "auto: 2 USB serial adapters found: /dev/ttyUSB0, /dev/ttyUSB1." + choose,
         "auto: 2 USB serial adapters found: /dev/ttyUSB0, /dev/ttyUSB1." + pressP},
    };
    for (const auto& c : cases) {
        OpenSensorPort("auto", [&] { return c.ports; });
        const std::vector<std::string> lines = ConsoleLines();
        ASSERT_GE(lines.size(), 2u);
        // One failed choice writes two console lines, the error and then the advice. The cases run
        // without clearing anything between them, so the single notice expected below also shows
        // that a new failure replaces the last one's notice.
        EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
                  (std::vector<std::string>{"auto Configuration Error: 2", c.words}));
        EXPECT_FALSE(serialPort.IsOpen());
        EXPECT_EQ(notices.Texts(), std::vector<std::string>{c.notice});
    }
}

}  // namespace
