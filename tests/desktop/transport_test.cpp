// A replay's transport bar in the real window: shown while the replay runs, a click on its
// track seeks there, Backspace stops the replay and the bar goes.
#include <string>

#include "desktop/desktop_fixture.h"

namespace {

using namespace layout;

constexpr Color kBarBacking{20, 20, 24};
constexpr Color kPositionMarker{255, 220, 110};
// Left of the track, where only the bar's backing shows.
constexpr Point kBarOnly{12, 686};
constexpr int kTrackLeft = 16;
constexpr int kTrackRight = 130;
constexpr int kLines = 60 * 60;  // a minute of the same frame

// The marker's column on the track, or -1.
int MarkerColumn(const Screenshot& shot) {
    return RightmostColumnWith(shot, Region{kTrackLeft - 2, 679, kTrackRight + 3, 694}, kPositionMarker);
}

using DesktopTransport = DesktopTest;

TEST_F(DesktopTransport, TheBarShowsTheReplayAndAClickOnItsTrackSeeks) {
    TempDir files;
    std::string recording;
    for (int i = 0; i < kLines; ++i) recording += "1 16 32 48 64 80 96 228 111 \n";
    WriteWholeFile(files.File("minute.txt"), recording);
    WindowRunOptions options = AnsweringDialogsWith(files.File("minute.txt"));
    options.withSensor = false;
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kBarOnly, kViewGrey); },
                            "the grey view where the bar goes, before any replay"));

    Click(kRunLog);
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kBarOnly, kBarBacking); },
                            "the transport bar of the replay"));
    const int startColumn = MarkerColumn(LastShot());
    EXPECT_GE(startColumn, kTrackLeft - 1) << App().KeepAsEvidence(LastShot());
    EXPECT_LE(startColumn, kTrackLeft + 20) << App().KeepAsEvidence(LastShot());

    const int middle = (kTrackLeft + kTrackRight) / 2;
    App().Click(middle, 686);
    ASSERT_TRUE(AwaitScreen([&](const Screenshot& shot) { return MarkerColumn(shot) >= middle - 1; },
                            "the marker in the middle of the track after the click"));
    EXPECT_LE(MarkerColumn(LastShot()), middle + 8) << App().KeepAsEvidence(LastShot());

    App().Key("BackSpace");
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kBarOnly, kViewGrey); },
                            "the bar gone once Backspace stopped the replay"));
    EXPECT_TRUE(ShowsColour(LastShot(), kRunLogFace, kButtonFace)) << App().KeepAsEvidence(LastShot());
    App().Key("Escape");
    ASSERT_EQ(App().WaitForProgramExit(5.0), std::optional<int>(0)) << App().ProgramOutput();
    const std::vector<std::string> console = ReadLines(App().WorkFile("consoleLog.txt"));
    int jumps = 0;
    for (const std::string& line : console) jumps += line.rfind("Replay jumped from ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(jumps, 1);
}

}  // namespace
