#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop/tarvane_window.h"

// The window's fixed layout, in window pixels.
namespace layout {
constexpr Color kViewGrey{100, 100, 100};
constexpr Color kBlack{0, 0, 0};
constexpr Color kDivider{150, 150, 150};
constexpr Color kWhite{255, 255, 255};
constexpr Color kButtonFace{40, 155, 242};
constexpr Color kButtonArmed{185, 223, 251};
constexpr Color kButtonDisabled{152, 152, 166};
constexpr Color kAxisBlue{0, 0, 255};
constexpr Color kCurveGreen{0, 255, 0};
// The console's background (185, 223, 251) blended half and half over the grey view, each
// channel rounded up.
constexpr Color kConsoleOverView{143, 162, 176};

struct Point {
    int x;
    int y;
};
// Where each button's face shows, clear of its label and frame.
constexpr Point kStartLogFace{14, 722};
constexpr Point kSaveLogFace{114, 722};
constexpr Point kRunLogFace{214, 722};
constexpr Point kResetFace{314, 722};
// Button centres, for clicks.
constexpr Point kStartLog{55, 738};
constexpr Point kSaveLog{155, 738};
constexpr Point kRunLog{255, 738};
constexpr Point kReset{355, 738};
// Points of the grey view that neither the figure nor any text ever covers (the notices show
// below them, from y 616).
constexpr Point kEmptyViewLeft{40, 600};
constexpr Point kEmptyViewRight{460, 600};
// Inside the console, under its empty current line, with nothing else drawn there.
constexpr Point kConsoleOnly{480, 750};
}  // namespace layout

// A rectangle of the window, right and bottom exclusive.
struct Region {
    int left;
    int top;
    int right;
    int bottom;
};

// Where the status line's text starts, short of the figure's feet.
constexpr Region kStatusText{10, 700, 120, 716};

int CountPixels(const Screenshot& shot, const Region& region, const std::function<bool(Color)>& counts);
int CountPixels(const Screenshot& shot, const Region& region, Color colour);
int DifferingPixels(const Screenshot& a, const Screenshot& b, const Region& region);
// The rightmost column of `region` that holds `colour`, or -1.
int RightmostColumnWith(const Screenshot& shot, const Region& region, Color colour);
std::string ColorText(Color colour);

// Where a helper was called from, so that its failures name the test's line (clang 14 with
// libstdc++ 12 has no std::source_location).
struct CallSite {
    CallSite(const char* fileName = __builtin_FILE(), int lineNumber = __builtin_LINE())
        : file(fileName), line(lineNumber) {}
    const char* file;
    int line;
};

// One test's run of the program in its window; the run ends with the test.
class DesktopTest : public ::testing::Test {
protected:
    // false (with the reason as a test failure) when the program did not come up.
    bool Start(const WindowRunOptions& options = {});
    TarvaneWindow& App() { return *app; }

    // Failures are reported at the caller's line (`where`).

    // Expects `colour` at (x, y); on a mismatch the screenshot is kept and its path reported.
    void ExpectPixel(const Screenshot& shot, layout::Point at, Color colour, const std::string& what,
                     CallSite where = {});
    // Captures until `holds` is true of the window; false after `timeoutSeconds`, with the last
    // screenshot kept as evidence and reported as a failure saying `what` was awaited.
    bool AwaitScreen(const std::function<bool(const Screenshot&)>& holds, const std::string& what,
                     double timeoutSeconds = 5.0,
                     CallSite where = {});
    // Captures until two captures in a row, a moment apart, are the same: the program has
    // taken in the input it was sent. Fails like AwaitScreen after `timeoutSeconds`.
    bool AwaitSteadyScreen(const std::string& what, double timeoutSeconds = 5.0,
                           CallSite where = {});
    // The last screenshot AwaitScreen or AwaitSteadyScreen took.
    const Screenshot& LastShot() const { return lastShot; }
    // Fails with the screenshot kept as evidence.
    void FailWithShot(const Screenshot& shot, const std::string& what,
                      CallSite where = {});

    void Click(layout::Point at) { app->Click(at.x, at.y); }

private:
    std::unique_ptr<TarvaneWindow> app;
    Screenshot lastShot;
};

bool ShowsColour(const Screenshot& shot, layout::Point at, Color colour);
bool ShowsStatusText(const Screenshot& shot);
