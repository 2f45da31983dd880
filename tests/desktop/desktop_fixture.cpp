/*
 * Reads colours out of window screenshots and turns what it finds into test results. The pixel
 * helpers need only a shot, while the DesktopTest methods work on the window in `app`, which a
 * successful Start fills, so Start comes before them. Waiting goes through AwaitScreen, which
 * keeps its newest capture in `lastShot`; a mismatch or timeout ends in FailWithShot, which keeps
 * the shot and reports it at the caller's line.
 */
#include "desktop/desktop_fixture.h"

#include <algorithm>
#include <exception>

int CountPixels(const Screenshot& shot, const Region& region, const std::function<bool(Color)>& counts) {
    int count = 0;
    // Clipping to the shot keeps At within bounds, so a region wholly outside counts 0.
    for (int y = std::max(region.top, 0); y < std::min(region.bottom, shot.height); ++y) {
        for (int x = std::max(region.left, 0); x < std::min(region.right, shot.width); ++x) {
            if (counts(shot.At(x, y))) ++count;
        }
    }
    return count;
}

int CountPixels(const Screenshot& shot, const Region& region, Color colour) {
    return CountPixels(shot, region, [colour](Color seen) { return seen == colour; });
}

int DifferingPixels(const Screenshot& a, const Screenshot& b, const Region& region) {
    // Shots of unequal size cannot be matched pixel by pixel, so the region's width serves as the
    // count: a region from 10 to 120 gives 110.
    if (a.width != b.width || a.height != b.height) return region.right - region.left;
    int count = 0;
    for (int y = std::max(region.top, 0); y < std::min(region.bottom, a.height); ++y) {
        for (int x = std::max(region.left, 0); x < std::min(region.right, a.width); ++x) {
            if (a.At(x, y) != b.At(x, y)) ++count;
        }
    }
    return count;
}

int RightmostColumnWith(const Screenshot& shot, const Region& region, Color colour) {
    // The right edge is exclusive, so the scan starts one column before it: for kStatusText in a
    // wider shot, x runs from 119 down to 10.
    for (int x = std::min(region.right, shot.width) - 1; x >= std::max(region.left, 0); --x) {
        if (CountPixels(shot, {x, region.top, x + 1, region.bottom}, colour) > 0) return x;
    }
    return -1;
}

std::string ColorText(Color colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ")";
}

bool ShowsColour(const Screenshot& shot, layout::Point at, Color colour) {
    return at.x < shot.width && at.y < shot.height && shot.At(at.x, at.y) == colour;
}

bool ShowsStatusText(const Screenshot& shot) { return CountPixels(shot, kStatusText, layout::kWhite) > 0; }

bool DesktopTest::Start(const WindowRunOptions& options) {
    try {
        app = std::make_unique<TarvaneWindow>(options);
        return true;
    } catch (const std::exception& failure) {
        // This failure does not end the test by itself, so the caller must stop on false: `app`
        // has not been set.
        ADD_FAILURE() << failure.what();
        return false;
    }
}

void DesktopTest::FailWithShot(const Screenshot& shot, const std::string& what, CallSite where) {
    ADD_FAILURE_AT(where.file, where.line)
        << what << "\n  screenshot: " << app->KeepAsEvidence(shot);
}

void DesktopTest::ExpectPixel(const Screenshot& shot, layout::Point at, Color colour, const std::string& what,
                              CallSite where) {
    if (ShowsColour(shot, at, colour)) return;
    const std::string seen = at.x < shot.width && at.y < shot.height ? ColorText(shot.At(at.x, at.y)) : "outside";
    FailWithShot(shot, what + ": expected " + ColorText(colour) + " at (" + std::to_string(at.x) + ", " +
                           std::to_string(at.y) + "), found " + seen,
                 where);
}

bool DesktopTest::AwaitScreen(const std::function<bool(const Screenshot&)>& holds, const std::string& what,
                              double timeoutSeconds, CallSite where) {
    const bool held = PollUntil(
        [&] {
            // Stored before it is judged, so a timeout reports the very capture that failed the
            // last check.
            lastShot = app->Capture();
            return holds(lastShot);
        },
        timeoutSeconds, 0.03);
    if (!held) FailWithShot(lastShot, "the window never showed " + what, where);
    return held;
}

bool DesktopTest::AwaitSteadyScreen(const std::string& what, double timeoutSeconds,
                                    CallSite where) {
    Screenshot previous = app->Capture();
    const Region whole{0, 0, previous.width, previous.height};
    return AwaitScreen(
        [&](const Screenshot& shot) {
            // Compared before `previous` is replaced; the other way round each shot would equal
            // itself and the wait would end at once.
            const bool same = DifferingPixels(previous, shot, whole) == 0;
            previous = shot;
            return same;
        },
        what + " come to rest", timeoutSeconds, where);
}
