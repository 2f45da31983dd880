// The program in its real window on an X server: layout, keys, camera, screenshots, scaling.
#include <filesystem>

#include "desktop/desktop_fixture.h"
#include "engine/files/image.h"
#include "engine/platform/picture_fit.h"
#include "support/png_image.h"

namespace {

using namespace layout;

// One strip-chart panel of the graph area.
struct Panel {
    // Corner of the panel's cell in drawing pixels; every other coordinate of the panel is an
    // offset from it, so a moved panel needs no other change here.
    int left;
    int top;
    // The plot is inset by 10 pixels at the left and top, and its four edges are inclusive: the
    // panel at (512, 0) plots over columns 522 to 742 and rows 10 to 180.
    int InnerLeft() const { return left + 10; }
    int InnerTop() const { return top + 10; }
    int InnerRight() const { return left + 230; }
    int InnerBottom() const { return top + 180; }
    // Points on the two axes clear of every label.
    Point OnYAxis() const { return {InnerLeft(), top + 100}; }
    // The x axis is the plot's bottom edge, so the panel at (512, 0) is sampled at (602, 180).
    Point OnXAxis() const { return {left + 90, InnerBottom()}; }
    // A Region ends before its right and bottom, so the + 1 takes in the last column and row of
    // the plot.
    Region Plot() const { return {InnerLeft(), InnerTop(), InnerRight() + 1, InnerBottom() + 1}; }
    // A box of 60 x 15 pixels in the middle of the cell; some white inside it is taken as the word
    // DISABLED, the letters themselves are not read.
    Region DisabledText() const { return {left + 110, top + 95, left + 170, top + 110}; }
};

// Builds the grid row by row: four rows 192 apart and three columns 256 apart, twelve panels in
// all. The last cell starts at (1024, 576) and so ends at the window's corner, (1280, 768).
std::vector<Panel> AllPanels() {
    std::vector<Panel> panels;
    for (int top : {0, 192, 384, 576}) {
        for (int left : {512, 768, 1024}) panels.push_back({left, top});
    }
    return panels;
}

// Starts at 513 because column 512 is the divider, which is no part of the graphs.
constexpr Region kGraphArea{513, 0, 1280, 768};
// The four readout lines, left of the axes inset.
constexpr Region kReadouts{0, 0, 400, 70};
// The 3D view below the readouts and the axes inset, above the notices (a run without a
// sensor says so there).
constexpr Region kFigureArea{0, 100, 512, 616};

// Samples one pixel on each axis of each panel, so as a wait condition it holds only once the last
// panel is drawn too. It needs a shot at full size, as the panel coordinates are not scaled.
bool AllAxesBlue(const Screenshot& shot) {
    for (const Panel& panel : AllPanels()) {
        if (!ShowsColour(shot, panel.OnYAxis(), kAxisBlue) || !ShowsColour(shot, panel.OnXAxis(), kAxisBlue)) {
            return false;
        }
    }
    return true;
}

// One green pixel is enough for a panel. The plots do not overlap (the first column's ends at 742,
// the next begins at 778), so one panel's curve cannot count for its neighbour.
bool EveryPanelHasACurve(const Screenshot& shot) {
    for (const Panel& panel : AllPanels()) {
        if (CountPixels(shot, panel.Plot(), kCurveGreen) == 0) return false;
    }
    return true;
}

// Counts whatever is not the view's grey, so the result is a measure of the figure's size only
// while nothing else in the area changes. It serves to compare two shots of the same run, not as
// an absolute size.
int FigurePixels(const Screenshot& shot) {
    return CountPixels(shot, kFigureArea, [](Color seen) { return seen != kViewGrey; });
}

using DesktopWindow = DesktopTest;

TEST_F(DesktopWindow, OpensAt1280By768WithTheFixedLayout) {
    ASSERT_TRUE(Start());
    // Asks the server for the size through xdotool, apart from the size the capture reports below.
    const CommandResult geometry =
        App().Session().Xdotool({"getwindowgeometry", std::to_string(App().Window())});
    EXPECT_NE(geometry.output.find("Geometry: 1280x768"), std::string::npos) << geometry.output;

    const Screenshot shot = App().Capture();
    // Fatal checks, because the coordinates that follow mean what they say only in a picture of
    // exactly this size.
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 768);
    ExpectPixel(shot, kEmptyViewLeft, kViewGrey, "3D view");
    ExpectPixel(shot, kEmptyViewRight, kViewGrey, "3D view");
    ExpectPixel(shot, kConsoleOnly, kViewGrey, "3D view under the hidden console");
    ExpectPixel(shot, {900, 400}, kBlack, "graph area with the graphs hidden");
    ExpectPixel(shot, {1275, 760}, kBlack, "graph area with the graphs hidden");
    ExpectPixel(shot, {512, 300}, kDivider, "divider");
    ExpectPixel(shot, {10, 738}, kWhite, "frame of Start Log");
    ExpectPixel(shot, {55, 718}, kWhite, "frame of Start Log");
    ExpectPixel(shot, kStartLogFace, kButtonFace, "Start Log");
    ExpectPixel(shot, {95, 752}, kButtonFace, "Start Log");
    ExpectPixel(shot, kSaveLogFace, kButtonDisabled, "Save Log, disabled at start");
    ExpectPixel(shot, kRunLogFace, kButtonFace, "Run Log");
    ExpectPixel(shot, kResetFace, kButtonFace, "Reset");
    // The two black samples above could miss a stray panel; counting over the whole area cannot.
    EXPECT_EQ(CountPixels(shot, kGraphArea, kAxisBlue), 0) << "hidden graphs draw no axes";
    if (ShowsStatusText(shot)) FailWithShot(shot, "a status text while idle");
}

TEST_F(DesktopWindow, ShowsTheProgramsIcon) {
    ASSERT_TRUE(Start(WithoutSensor()));
    Image painted;
    ASSERT_TRUE(painted.Load(std::string(TARVANE_SOURCE_DIR) + "/Images/Icon.bmp")) << painted.LoadError();
    const std::optional<Screenshot> icon = App().Session().Icon(App().Window());
    ASSERT_TRUE(icon) << "the window has no icon";
    EXPECT_EQ(icon->width, painted.Width());
    EXPECT_EQ(icon->height, painted.Height());
    // Copies the bitmap's texels into a vector so that one comparison covers both the number of
    // pixels and each 32-bit value, alpha included. Both sides must therefore hold their rows in
    // the same order.
    const std::vector<std::uint32_t> expected(painted.Texels(),
                                              painted.Texels() + painted.Width() * painted.Height());
    EXPECT_EQ(icon->pixels, expected);
}

TEST_F(DesktopWindow, GraveAccentShowsAndHidesTheConsole) {
    ASSERT_TRUE(Start());
    App().Key("grave");
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kConsoleOnly, kConsoleOverView); },
                            "the console's background " + ColorText(kConsoleOverView)));
    // The checks below use the very shot that ended the wait, so console and surroundings are
    // judged in the same frame.
    const Screenshot shown = LastShot();
    // Column 505 still belongs to the view, which ends at 512: the console must leave a strip of
    // it uncovered.
    ExpectPixel(shown, {505, 400}, kViewGrey, "view right of the console");
    ExpectPixel(shown, {512, 300}, kDivider, "divider beside the console");
    ExpectPixel(shown, {900, 400}, kBlack, "graph area beside the console");

    // The same key is sent again, so this passes only if the key toggles; the wait above makes
    // sure the console was open first.
    App().Key("grave");
    EXPECT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kConsoleOnly, kViewGrey); },
                            "the grey view again after the console was hidden"));
}

TEST_F(DesktopWindow, ZeroShowsTheDisabledGraphsAndNineRunsTheirCurves) {
    ASSERT_TRUE(Start());
    App().Key("0");
    ASSERT_TRUE(AwaitScreen(AllAxesBlue, "the blue axes of all twelve panels"));
    const Screenshot shown = LastShot();
    // The axes alone do not tell disabled graphs from running ones. Each panel must also show its
    // word and have no curve, and the panel's corner goes into the message so that a failure names
    // the one at fault.
    for (const Panel& panel : AllPanels()) {
        const std::string where = "panel at (" + std::to_string(panel.left) + ", " + std::to_string(panel.top) + ")";
        if (CountPixels(shown, panel.DisabledText(), kWhite) == 0) FailWithShot(shown, where + " shows no DISABLED");
        if (CountPixels(shown, panel.Plot(), kCurveGreen) != 0) FailWithShot(shown, where + " draws a curve");
    }

    App().Key("9");
    EXPECT_TRUE(AwaitScreen(EveryPanelHasACurve, "a green curve in each of the twelve panels"));
    // Looks at the shot that ended the wait, or the last one taken, to see that starting the
    // curves did not cost the axes.
    EXPECT_TRUE(AllAxesBlue(LastShot()));
}

TEST_F(DesktopWindow, RightDragAndWheelTurnTheCameraAndLeaveTheGraphs) {
    // Without a sensor the figure keeps its rest pose: only the camera can change the view.
    ASSERT_TRUE(Start(WithoutSensor()));
    App().Key("0");
    ASSERT_TRUE(AwaitScreen(AllAxesBlue, "the graph panels"));
    // Reference for the whole test: the figure is compared with it after the drag, and the graphs
    // after both the drag and the wheel.
    const Screenshot before = LastShot();

    // The drag has to begin over the 3D view. Six steps of 15 pixels take the pointer from column
    // 256 to 346, still left of the divider at 512.
    App().MoveTo(256, 400);
    App().Press(3);
    for (int step = 0; step < 6; ++step) App().MoveBy(15, 0);
    App().Release(3);
    // The figure area has 512 x 516 = 264192 pixels, so 2000 is under one percent of it: enough to
    // rule out a few stray pixels, little enough for a modest turn.
    ASSERT_TRUE(AwaitScreen([&](const Screenshot& shot) { return DifferingPixels(before, shot, kFigureArea) > 2000; },
                            "the figure seen from another side after a right-button drag"));
    // Released, the camera stays where the drag left it.
    ASSERT_TRUE(AwaitSteadyScreen("the turned view"));
    const Screenshot turned = LastShot();
    EXPECT_EQ(DifferingPixels(before, turned, kGraphArea), 0) << App().KeepAsEvidence(turned);

    // The wheel moves the camera only while the right button is held: away makes the figure
    // smaller, towards makes it larger.
    const int turnedSize = FigurePixels(turned);
    // Button 4 is the wheel turned away from the user, and each notch is a press and release of it
    // while button 3 stays down.
    App().Press(3);
    App().TurnWheel(4, 5);
    App().Release(3);
    // At least a tenth must go: a figure of 30000 pixels has to fall below 27000. Multiplying
    // before dividing keeps the integer arithmetic from rounding the factor to zero.
    ASSERT_TRUE(AwaitScreen([&](const Screenshot& shot) { return FigurePixels(shot) < turnedSize * 9 / 10; },
                            "a smaller figure after the wheel moved the camera away"));
    // The wait above ends at the first shot under the limit, perhaps with the camera still moving.
    // The size that serves as the next baseline is taken only once the picture rests.
    ASSERT_TRUE(AwaitSteadyScreen("the view from farther away"));
    const int fartherSize = FigurePixels(LastShot());
    // Ten notches towards the figure against five away, so the growth asked for, a fifth over the
    // farther size, does not hang on a few pixels.
    App().Press(3);
    App().TurnWheel(5, 10);
    App().Release(3);
    EXPECT_TRUE(AwaitScreen([&](const Screenshot& shot) { return FigurePixels(shot) > fartherSize * 12 / 10; },
                            "a larger figure after the wheel moved the camera closer"));
    EXPECT_EQ(DifferingPixels(before, LastShot(), kGraphArea), 0) << App().KeepAsEvidence(LastShot());
}

TEST_F(DesktopWindow, ResetZeroesTheArmReadoutsAndLeavesTheGraphs) {
    // A sensor held still tilts the lower arm a quarter turn (theta 1.571 in the readouts);
    // once the sensor has gone, only Reset can change what the window shows.
    ASSERT_TRUE(Start(WithSensorMotion("still")));
    // Both keys are needed: 0 makes the graphs visible and 9 lets their curves run.
    App().Key("0");
    App().Key("9");
    ASSERT_TRUE(AwaitScreen(EveryPanelHasACurve, "curves from the sensor's frames"));
    // The sensor has to go before the reference shot is taken. Further frames would move the
    // curves and readouts, and the comparisons below could not tell that from the work of Reset.
    App().StopSensor();
    ASSERT_TRUE(AwaitSteadyScreen("the view once the sensor has gone"));
    const Screenshot posed = LastShot();

    // Moving and pressing apart, instead of one click, holds the button down long enough to see
    // its armed face. The action is looked for only after the release.
    App().MoveTo(kReset.x, kReset.y);
    App().Press(1);
    EXPECT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kResetFace, kButtonArmed); },
                            "the armed face of Reset while the button is held"));
    App().Release(1);
    // More than 20 changed pixels in the readout lines count as new figures; the digits themselves
    // are not read.
    ASSERT_TRUE(AwaitScreen([&](const Screenshot& shot) { return DifferingPixels(posed, shot, kReadouts) > 20; },
                            "new readouts after Reset"));
    ASSERT_TRUE(AwaitSteadyScreen("the readouts after Reset"));
    ExpectPixel(LastShot(), kResetFace, kButtonFace, "Reset released");
    // Any single differing pixel fails this, which is possible only because the curves stood still
    // before the reference was taken.
    EXPECT_EQ(DifferingPixels(posed, LastShot(), kGraphArea), 0)
        << "Reset changed the graphs; screenshot: " << App().KeepAsEvidence(LastShot());
}

TEST_F(DesktopWindow, F12ScreenshotHoldsWhatTheServerShows) {
    ASSERT_TRUE(Start(WithoutSensor()));
    App().Key("F12");
    std::string written;
    ASSERT_TRUE(PollUntil(
        [&] {
            // An empty name yields the working directory itself. The file's full name is not known
            // beforehand, so the directory is searched for its prefix and extension.
            for (const auto& entry : std::filesystem::directory_iterator(App().WorkFile(""))) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("tarvane-") && name.ends_with(".png")) written = entry.path().string();
            }
            return !written.empty();
        },
        5.0))
        << "no screenshot file appeared";
    PngImage saved;
    std::string error;
    // The file may still be being written: read it until it is whole.
    ASSERT_TRUE(PollUntil([&] { return ReadPng(written, saved, error); }, 5.0)) << error;
    // The window is captured some time after the key was pressed. The two pictures can still be
    // compared because without a sensor the view does not move in between.
    const Screenshot shown = App().Capture();
    // Equal sizes are required first, as the loop below uses the window's bounds to index the
    // saved picture as well.
    ASSERT_EQ(saved.width, shown.width);
    ASSERT_EQ(saved.height, shown.height);
    int differing = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) differing += saved.At(x, y) == shown.At(x, y) ? 0 : 1;
    }
    if (differing != 0) {
        FailWithShot(shown, std::to_string(differing) + " pixels of the window differ from " + written);
    }
}

TEST_F(DesktopWindow, ResizedWindowStretchesTheFrameAndScalesClicks) {
    ASSERT_TRUE(Start());
    // 640 x 384 is exactly half of 1280 x 768, so the proportions stay the same and no bars
    // appear.
    App().Session().Xdotool({"windowsize", std::to_string(App().Window()), "640", "384"});
    ASSERT_TRUE(AwaitScreen(
        [](const Screenshot& shot) {
            // The size is tested first, because the resize takes effect some time after xdotool
            // has asked for it. The two points are (14, 722) and (114, 722) of the full drawing,
            // on the faces of Start Log and Save Log.
            return shot.width == 640 && shot.height == 384 && ShowsColour(shot, {7, 361}, kButtonFace) &&
                   ShowsColour(shot, {57, 361}, kButtonDisabled);
        },
        "the buttons at half size in a 640 x 384 window"));
    // Clicks are given in window pixels, so the button's full-size position is halved; the program
    // has to scale it back to find the button.
    App().Click(kStartLog.x / 2, kStartLog.y / 2);
    EXPECT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, {57, 361}, kButtonFace); },
                            "Save Log enabled after a click on the half-size Start Log"));
    EXPECT_TRUE(std::filesystem::exists(App().WorkFile("accLogFile_do_not_touch.txt")));
}

// Where a drawing pixel shows in a picture scaled into `picture` of the window.
Point InPicture(const PixelRect& picture, Point drawing) {
    // Scales first and then adds the picture's corner. In the picture {0, 158, 640, 542}, drawing
    // point (900, 400) gives 900 * 640 / 1280 = 450 and 158 + 400 * 384 / 768 = 358.
    return {picture.left + drawing.x * (picture.right - picture.left) / 1280,
            picture.top + drawing.y * (picture.bottom - picture.top) / 768};
}

// The picture's parts that tell it is all there, in its place: the grey view, the buttons'
// faces and the black graph area, with the bars black around it.
bool ShowsThePictureIn(const Screenshot& shot, int width, int height, const PixelRect& picture) {
    // A shot from before the resize is turned down here, before coordinates meant for the new size
    // are looked up in it.
    if (shot.width != width || shot.height != height) return false;
    // Each bar is sampled at its centre; an empty one has no pixel to sample and is passed over.
    for (const PixelRect& bar : BarsAround(width, height, picture)) {
        if (!bar.IsEmpty() && !ShowsColour(shot, {(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2}, kBlack)) {
            return false;
        }
    }
    return ShowsColour(shot, InPicture(picture, kEmptyViewLeft), kViewGrey) &&
           ShowsColour(shot, InPicture(picture, kEmptyViewRight), kViewGrey) &&
           ShowsColour(shot, InPicture(picture, {20, 500}), kViewGrey) &&
           ShowsColour(shot, InPicture(picture, kStartLogFace), kButtonFace) &&
           ShowsColour(shot, InPicture(picture, kSaveLogFace), kButtonDisabled) &&
           ShowsColour(shot, InPicture(picture, {900, 400}), kBlack);
}

TEST_F(DesktopWindow, ResizedWindowKeepsTheProportionsWithBarsAndClicksLandInThePicture) {
    struct Case {
        const char* name;
        int width, height;
        PixelRect picture;
    };
    // The smaller of the two scale factors decides. For 1600 x 600 it is 600 / 768, so the picture
    // is 1000 wide and leaves 300 at each side; for 640 x 700 it is 640 / 1280, so it is 384 high
    // and leaves 158 above and below.
    const Case kCases[] = {
        {"a wide window: bars at the sides", 1600, 600, {300, 0, 1300, 600}},
        {"a tall window: bars above and below", 640, 700, {0, 158, 640, 542}},
    };
    ASSERT_TRUE(Start(WithoutSensor()));
    // The server reads back only what lies on its screen.
    App().Session().Xdotool({"windowmove", std::to_string(App().Window()), "0", "0"});
    // The cases run one after another in the same window, so the order matters: the clicks below
    // rely on the last case's size still being in force.
    for (const Case& size : kCases) {
        App().Session().Xdotool(
            {"windowsize", std::to_string(App().Window()), std::to_string(size.width), std::to_string(size.height)});
        ASSERT_TRUE(AwaitScreen(
            [&](const Screenshot& shot) { return ShowsThePictureIn(shot, size.width, size.height, size.picture); },
            std::string("the whole picture in ") + size.name));
    }
    // A click in the bar beside the picture reaches no button; one on the scaled Start Log does.
    const PixelRect picture = kCases[1].picture;
    // Same column as Start Log but at row 79, halfway up the top bar.
    App().Click(InPicture(picture, kStartLog).x, picture.top / 2);
    App().Click(InPicture(picture, kStartLog).x, InPicture(picture, kStartLog).y);
    EXPECT_TRUE(AwaitScreen(
        [&](const Screenshot& shot) { return ShowsColour(shot, InPicture(picture, kSaveLogFace), kButtonFace); },
        "Save Log enabled after a click on the scaled Start Log"));
    EXPECT_TRUE(std::filesystem::exists(App().WorkFile("accLogFile_do_not_touch.txt")));
}

TEST_F(DesktopWindow, StartsScaledDownToFitASmallScreen) {
    ASSERT_TRUE(Start(OnAScreenOf(1024, 600)));
    // Height is what limits here: 600 / 768 is less than 1024 / 1280, which makes the window 1280
    // * 600 / 768 = 1000 wide.
    const Screenshot shot = App().Capture();
    EXPECT_EQ(shot.width, 1000);
    EXPECT_EQ(shot.height, 600);
    if (!ShowsThePictureIn(shot, 1000, 600, {0, 0, 1000, 600})) {
        FailWithShot(shot, "the whole picture scaled to 1000 x 600");
    }
}

TEST_F(DesktopWindow, AWindowShownAgainShowsItsWholePictureAgain) {
    // Without a sensor nothing moves, so only the whole picture sent afresh can fill the window
    // once the server has forgotten its pixels.
    ASSERT_TRUE(Start(WithoutSensor()));
    ASSERT_TRUE(AwaitSteadyScreen("the picture at rest"));
    const Screenshot before = LastShot();
    const std::string window = std::to_string(App().Window());
    // With --sync xdotool returns only when the window has really been unmapped or mapped, so the
    // two steps cannot run into each other.
    App().Session().Xdotool({"windowunmap", "--sync", window});
    App().Session().Xdotool({"windowmap", "--sync", window});
    // Not one pixel of the window may differ, so a picture repainted only in part keeps the wait
    // going until it fails.
    EXPECT_TRUE(AwaitScreen([&](const Screenshot& shot) { return DifferingPixels(before, shot, {0, 0, 1280, 768}) == 0; },
                            "the same picture as before the window was hidden"));
}

}  // namespace

namespace {

using namespace layout;

// Over the view, in the port list's heading left of its title, while the list is open.
constexpr Point kInPortList{12, 146};
constexpr Color kListBacking{20, 20, 24};

// Escape closes the open port list and only then, pressed again, the window.
TEST_F(DesktopTest, EscapeClosesTheOpenPortListBeforeItQuits) {
    ASSERT_TRUE(Start());
    App().Key("p");
    // The list must be seen open before Escape is sent; with no list open, Escape would quit the
    // program.
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, kInPortList, kListBacking); },
                            "the port list open"));
    App().Key("Escape");
    // Any other colour at this point counts as closed, so the test does not depend on what lies
    // beneath the list.
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return !ShowsColour(shot, kInPortList, kListBacking); },
                            "the port list closed"));
    EXPECT_TRUE(App().ProgramRunning()) << App().ProgramOutput();
    App().Key("Escape");
    // Escape has to end the program in an orderly way: exit status 0 within ten seconds.
    EXPECT_EQ(App().WaitForProgramExit(10.0), std::optional<int>(0)) << App().ProgramOutput();
}

}  // namespace
