// The live picture in the real window: Space holds it while the sensor goes on, and the
// pointer over a chart reads the sample under it.
#include <chrono>
#include <thread>

#include "desktop/desktop_fixture.h"

namespace {

using namespace layout;

constexpr Color kMarkerBacking{20, 20, 24};
constexpr Color kHairline{255, 255, 0};
// Inside the "paused" marker, left of its text; grey view otherwise.
constexpr Point kMarkerOnly{12, 686};
constexpr Region kGraphArea{513, 0, 1280, 768};
constexpr Region kWholeWindow{0, 0, 1280, 768};
// The first chart's plot, and a column of it well inside the curve of a running sensor.
constexpr Region kFirstPlot{522, 10, 743, 181};
constexpr int kReadColumn = 560;

using DesktopFreeze = DesktopTest;

TEST_F(DesktopFreeze, SpaceHoldsTheLivePictureAndThePointerReadsAChart) {
    ASSERT_TRUE(Start());
    App().Key("0");
    App().Key("9");
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return CountPixels(shot, kFirstPlot, kCurveGreen) > 60; },
                            "the first chart's curve past the column the pointer reads"));
    App().Key("space");
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kMarkerOnly, kMarkerBacking); },
                            "the paused marker"));
    const Screenshot frozen = LastShot();
    // Some 50 frames arrive meanwhile: the charts, the numbers and the figure hold still.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Screenshot later = App().Capture();
    EXPECT_EQ(DifferingPixels(frozen, later, kWholeWindow), 0) << App().KeepAsEvidence(later);

    App().MoveTo(kReadColumn, 100);
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, {kReadColumn, 12}, kHairline); },
                            "the hairline under the pointer"));
    App().MoveTo(20, 300);
    App().Key("space");
    ASSERT_TRUE(AwaitScreen(
        [&](const Screenshot& shot) {
            return ShowsColour(shot, kMarkerOnly, kViewGrey) && DifferingPixels(frozen, shot, kGraphArea) > 0;
        },
        "the present again: no marker, the charts moved on"));
}

}  // namespace
