// What a run tells the user about its port in the view: a port that would not open, and one
// that opened but brings no frames.
#include <gtest/gtest.h>

#include "support/png_image.h"
#include "support/port_words.h"
#include "support/process.h"
#include "support/sensor_line.h"

namespace {

constexpr Color kNoticeBacking{20, 20, 24};
constexpr Color kNoticeText{255, 220, 110};
constexpr Color kViewGrey{100, 100, 100};
// In the notice area, below its last line of text.
constexpr int kBackingX = 499;
constexpr int kBackingY = 669;

// The results are loaded into memory because the temporary directory belongs to RunOn and does not
// outlast the call.
struct PortRun {
    std::vector<std::string> console;
    PngImage shot;
};

// GoogleTest's fatal assertions need a function that returns void, so this one uses EXPECT and
// returns a result even after a failure. Callers therefore check the console's size or the
// picture's width before they look inside.
PortRun RunOn(const std::string& port, int ticks) {
    TempDir dir;
    const ProcessResult result =
        RunProcess(BuildProgram("tarvane"),
                   {"--headless", "--fast", "--ticks", std::to_string(ticks), "--port", port, "--screenshot", "shot.png"},
                   dir.Path());
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    PortRun run;
    run.console = ReadLines(dir.File("consoleLog.txt"));
    std::string error;
    EXPECT_TRUE(ReadPng(dir.File("shot.png"), run.shot, error)) << error;
    return run;
}

// Counts pixels of exactly the text colour within x 10 to 501 and y 616 to 671, so blended edges
// of letters do not count. The point probed for the backing, (499, 669), lies in the same
// rectangle.
int NoticeTextPixels(const PngImage& shot) {
    int count = 0;
    for (int y = 616; y < 672; ++y) {
        for (int x = 10; x < 502; ++x) count += shot.At(x, y) == kNoticeText ? 1 : 0;
    }
    return count;
}

TEST(PortNotice, AFailedPortIsShownInTheView) {
    const PortRun run = RunOn("/dev/no-such-port", 2);
    ASSERT_GE(run.console.size(), 4u);
    EXPECT_EQ(run.console[3], MissingPortWords("/dev/no-such-port"));
    ASSERT_EQ(run.shot.width, 1280);
    EXPECT_EQ(run.shot.At(kBackingX, kBackingY), kNoticeBacking);
    EXPECT_GT(NoticeTextPixels(run.shot), 100);
}

struct SilenceCase {
    int ticks;
    bool reported;
};

class PortSilence : public testing::TestWithParam<SilenceCase> {};

// The limit is counted in ticks: 180 at 60 a second are the 3 s of the message, though --fast does
// not take that long. The whole console is compared, so a second report would fail the case.
TEST_P(PortSilence, IsReportedOnceAfter180TicksWithoutAFrame) {
    // Nothing is sent on this line, so the port opens correctly and stays silent.
    SensorLine sensor;
    const PortRun run = RunOn(sensor.SlavePath(), GetParam().ticks);
    std::vector<std::string> expected = {"Tarvane Modelling System", "Debug Interface",
                                         sensor.SlavePath() + " Configured Correctly."};
    if (GetParam().reported) {
        expected.push_back("No frames from " + sensor.SlavePath() +
                           " for 3 s: is the sensor switched on and connected?");
    }
    EXPECT_EQ(run.console, expected);
    ASSERT_EQ(run.shot.width, 1280);
    EXPECT_EQ(run.shot.At(kBackingX, kBackingY), GetParam().reported ? kNoticeBacking : kViewGrey);
    EXPECT_EQ(NoticeTextPixels(run.shot) > 0, GetParam().reported);
}

// 179 and 180 pin the limit from both sides. 240 shows that the message is not repeated while the
// silence lasts and that the notice stays in view.
INSTANTIATE_TEST_SUITE_P(Ticks, PortSilence,
                         testing::Values(SilenceCase{179, false}, SilenceCase{180, true}, SilenceCase{240, true}));

}  // namespace
