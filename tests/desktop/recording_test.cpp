// Recording, saving and replaying through the window's buttons, with a stand-in file chooser,
// and every way of leaving the program while a recording runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "desktop/desktop_fixture.h"
#include "sensor/frame_decoder.h"
#include "support/recording_line.h"

namespace {

using namespace layout;

const char* const kWorkingLog = "accLogFile_do_not_touch.txt";
constexpr double kExitSeconds = 5.0;

bool AllRecordingLines(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(), IsRecordingLine);
}

// The console lines the program prints for the frames of a recording.
std::vector<std::string> FrameLinesOf(const std::vector<std::string>& recording) {
    FrameDecoder decoder;
    SensorFrame frame;
    std::vector<std::string> lines;
    for (const std::string& text : recording) {
        std::istringstream values(text);
        for (int value = 0; values >> value;) {
            if (!decoder.Feed(static_cast<std::uint8_t>(value), frame)) continue;
            char line[256];
            std::snprintf(line, sizeof line, "%f, %f, %f, %f, %f, %f", double{frame.accel1.x},
                          double{frame.accel1.y}, double{frame.accel1.z}, double{frame.accel2.x},
                          double{frame.accel2.y}, double{frame.accel2.z});
            lines.emplace_back(line);
        }
    }
    return lines;
}

// How often `block` occurs in `lines` as a run of consecutive lines.
int Occurrences(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
    int count = 0;
    for (auto from = lines.begin();; ++from) {
        from = std::search(from, lines.end(), block.begin(), block.end());
        if (from == lines.end()) return count;
        ++count;
    }
}

bool ShowsRecording(const Screenshot& shot) {
    return ShowsStatusText(shot) && ShowsColour(shot, kSaveLogFace, kButtonFace);
}

bool ShowsReplay(const Screenshot& shot) {
    return ShowsStatusText(shot) && ShowsColour(shot, kStartLogFace, kButtonDisabled) &&
           ShowsColour(shot, kSaveLogFace, kButtonDisabled) && ShowsColour(shot, kRunLogFace, kButtonDisabled);
}

bool ShowsReplayDone(const Screenshot& shot) {
    return ShowsStatusText(shot) && ShowsColour(shot, kStartLogFace, kButtonFace) &&
           ShowsColour(shot, kSaveLogFace, kButtonDisabled) && ShowsColour(shot, kRunLogFace, kButtonFace);
}

bool ShowsIdle(const Screenshot& shot) {
    return !ShowsStatusText(shot) && ShowsColour(shot, kSaveLogFace, kButtonDisabled);
}

// Long enough for a few dozen ticks with bytes, so that the replay of it lasts a while too.
void LetTheSensorStream(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

using DesktopRecording = DesktopTest;

TEST_F(DesktopRecording, StartSaveAndRunThroughTheButtons) {
    TempDir answers;
    const std::string saved = answers.File("saved recording.txt");
    ASSERT_TRUE(Start(AnsweringDialogsWith(saved)));

    Click(kStartLog);
    ASSERT_TRUE(AwaitScreen(ShowsRecording, "\"Logging...\" with Save Log enabled"));
    LetTheSensorStream(std::chrono::milliseconds(1000));

    Click(kSaveLog);
    ASSERT_TRUE(AwaitScreen(ShowsIdle, "the idle state with Save Log disabled after saving"));
    const std::vector<std::string> recording = ReadLines(saved);
    ASSERT_GE(recording.size(), 10u) << "saved recording too short";
    EXPECT_TRUE(AllRecordingLines(recording));
    EXPECT_EQ(ReadLines(App().WorkFile(kWorkingLog)), recording);

    Click(kRunLog);
    ASSERT_TRUE(AwaitScreen(ShowsReplay, "\"Reading from log file...\" with three buttons disabled"));
    // The whole status line, up to the figure's feet, to tell the two replay texts apart.
    const Region wholeStatus{kStatusText.left, kStatusText.top, 210, kStatusText.bottom};
    const int replayTextEnd = RightmostColumnWith(LastShot(), wholeStatus, kWhite);
    ASSERT_TRUE(AwaitScreen(ShowsReplayDone, "\"Done Reading from log file!\" with Start Log and Run Log enabled"));
    // "Done Reading from log file!" is three characters longer than "Reading from log file...".
    EXPECT_GT(RightmostColumnWith(LastShot(), wholeStatus, kWhite), replayTextEnd + 7)
        << App().KeepAsEvidence(LastShot());

    const std::vector<std::string> calls = App().DialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string filters = "--file-filter=Recordings (*.txt) | *.txt --file-filter=All files | *";
    EXPECT_TRUE(calls[0].starts_with("--file-selection --title=Save the recording as --save --confirm-overwrite " +
                                     filters + " --filename=/"))
        << calls[0];
    EXPECT_EQ(calls[1], "--file-selection --title=Replay a recording " + filters + " --filename=" + saved);

    App().Key("Escape");
    ASSERT_EQ(App().WaitForProgramExit(kExitSeconds), std::optional<int>(0)) << App().ProgramOutput();
    // The recorded frames went through the console twice: live, and again from the replay (where
    // the first frame may be joined to what the port had left in the decoder).
    std::vector<std::string> frames = FrameLinesOf(recording);
    ASSERT_GE(frames.size(), 10u);
    frames.erase(frames.begin(), frames.begin() + 2);
    EXPECT_EQ(Occurrences(ReadLines(App().WorkFile("consoleLog.txt")), frames), 2);
}

TEST_F(DesktopRecording, CancelledSaveDialogKeepsRecording) {
    ASSERT_TRUE(Start(AnsweringDialogsWith("")));
    Click(kStartLog);
    ASSERT_TRUE(AwaitScreen(ShowsRecording, "\"Logging...\" with Save Log enabled"));
    Click(kSaveLog);
    ASSERT_TRUE(PollUntil([&] { return App().DialogCalls().size() == 1; }, 5.0)) << "no file dialog was shown";
    // The answer has been taken in once the program draws again after the dialog.
    const Screenshot afterDialog = App().Capture();
    EXPECT_TRUE(AwaitScreen([&](const Screenshot& shot) { return DifferingPixels(afterDialog, shot, {0, 0, 1280, 768}) > 0; },
                            "a new frame after the dialog"));
    EXPECT_TRUE(ShowsRecording(LastShot())) << App().KeepAsEvidence(LastShot());
}

// The ways of leaving the program; each must end a running recording with its empty line.
enum class Leaving { ByKeys, ByClosingTheWindow, ByDestroyingTheWindow };

struct QuitWay {
    const char* name;
    Leaving how;
    const char* keys = nullptr;  // xdotool key names, for Leaving::ByKeys
};

class DesktopQuit : public DesktopTest, public ::testing::WithParamInterface<QuitWay> {
protected:
    void Leave(const QuitWay& way) {
        switch (way.how) {
        case Leaving::ByKeys: App().Key(way.keys); break;
        // What a window manager sends when the user closes the window.
        case Leaving::ByClosingTheWindow: ASSERT_TRUE(App().Session().RequestClose(App().Window())); break;
        // Another client destroys the window (xdotool windowclose, xkill-like).
        case Leaving::ByDestroyingTheWindow: {
            const CommandResult destroyed = App().Session().Xdotool({"windowclose", std::to_string(App().Window())});
            ASSERT_EQ(destroyed.exitStatus, std::optional<int>(0)) << destroyed.output;
            break;
        }
        }
    }
};

TEST_P(DesktopQuit, EndsAndClosesTheRecording) {
    ASSERT_TRUE(Start());
    Click(kStartLog);
    ASSERT_TRUE(AwaitScreen(ShowsRecording, "\"Logging...\" with Save Log enabled"));
    LetTheSensorStream(std::chrono::milliseconds(300));

    Leave(GetParam());
    const std::optional<int> exitStatus = App().WaitForProgramExit(kExitSeconds);
    ASSERT_TRUE(exitStatus.has_value()) << "still running; the program said: " << App().ProgramOutput();
    // A destroyed window is an X protocol error, which Xlib answers by ending the process with
    // status 1; the static objects are still destroyed, so the recording must be complete.
    if (GetParam().how != Leaving::ByDestroyingTheWindow) {
        EXPECT_EQ(*exitStatus, 0) << App().ProgramOutput();
    }
    std::vector<std::string> lines = ReadLines(App().WorkFile(kWorkingLog));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "") << "the recording does not end with its empty line";
    lines.pop_back();
    EXPECT_TRUE(AllRecordingLines(lines));
}

INSTANTIATE_TEST_SUITE_P(Ways, DesktopQuit,
                         ::testing::Values(QuitWay{"Escape", Leaving::ByKeys, "Escape"},
                                           QuitWay{"CtrlQ", Leaving::ByKeys, "ctrl+q"},
                                           QuitWay{"AltF4", Leaving::ByKeys, "alt+F4"},
                                           QuitWay{"WindowClose", Leaving::ByClosingTheWindow},
                                           QuitWay{"WindowDestroyed", Leaving::ByDestroyingTheWindow}),
                         [](const ::testing::TestParamInfo<QuitWay>& way) { return way.param.name; });

}  // namespace
