// Fitting the drawing into a window of any size with its proportions kept.
#include "engine/platform/picture_fit.h"

#include <gtest/gtest.h>

namespace {

// The width is widened to 64 bits before the multiplication, so the product is formed in long long
// and not in int. An empty rectangle counts as 0, so it adds nothing to a sum of areas.
long long Area(const PixelRect& rect) {
    return rect.IsEmpty() ? 0 : static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

TEST(PictureFit, KeepsTheProportionsAndCentresWithBars) {
    struct Case {
        const char* name;
        int areaWidth, areaHeight;
        PixelRect picture;
    };
    // The tighter side sets the scale and fractions are dropped: 1600 x 600 allows a width of 600
    // * 1280 / 768 = 1000, and the 600 left over are split into 300 each side. With 1 left over, 1
    // / 2 = 0 goes left and the whole pixel right.
    constexpr Case kCases[] = {
        {"the drawing's own size", 1280, 768, {0, 0, 1280, 768}},
        {"half, same proportions", 640, 384, {0, 0, 640, 384}},
        {"wide: bars at the sides", 1600, 600, {300, 0, 1300, 600}},
        {"tall: bars above and below", 640, 700, {0, 158, 640, 542}},
        {"odd bar split: the extra pixel right", 1001, 600, {0, 0, 1000, 600}},
        {"larger than the drawing", 2560, 1600, {0, 32, 2560, 1568}},
        {"a line", 1280, 1, {639, 0, 640, 1}},
        {"no area", 0, 768, {0, 0, 0, 0}},
    };
    for (const Case& fit : kCases) {
        EXPECT_EQ(FitPicture(fit.areaWidth, fit.areaHeight, 1280, 768), fit.picture) << fit.name;
    }
}

TEST(PictureFit, BarsCoverTheAreaOutsideThePictureExactlyOnce) {
    for (const auto& [width, height] : {std::pair{1600, 600}, {640, 700}, {1280, 768}, {1001, 601}, {3, 1000}}) {
        const PixelRect area{0, 0, width, height};
        const PixelRect picture = FitPicture(width, height, 1280, 768);
        // Starting from the picture and adding each bar, the sum falls short of the area if there
        // is a gap and exceeds it if bars overlap.
        long long covered = Area(picture);
        for (const PixelRect& bar : BarsAround(width, height, picture)) {
            // A bar unchanged by clipping lies wholly inside the window.
            EXPECT_EQ(bar.Intersect(area), bar) << width << " x " << height;
            EXPECT_TRUE(bar.Intersect(picture).IsEmpty()) << width << " x " << height;
            covered += Area(bar);
        }
        EXPECT_EQ(covered, Area(area)) << width << " x " << height;
    }
}

TEST(PictureFit, StartsScaledDownOnlyWhereTheScreenIsTooSmall) {
    struct Case {
        const char* name;
        int roomWidth, roomHeight;
        WindowSize start;
    };
    // Sizes round down here too: 704 * 1280 / 768 = 1173.3 gives 1173. Without room, even a
    // negative one, each side stays at least 1.
    constexpr Case kCases[] = {
        {"room to spare", 1600, 1000, {1280, 768}},
        {"exactly enough", 1280, 768, {1280, 768}},
        {"a laptop's 1366 x 768 less a panel and a title bar", 1366, 704, {1173, 704}},
        {"too narrow", 1024, 768, {1024, 614}},
        {"no room at all", 0, -20, {1, 1}},
    };
    for (const Case& screen : kCases) {
        EXPECT_EQ(StartSize(1280, 768, screen.roomWidth, screen.roomHeight), screen.start) << screen.name;
    }
}

}  // namespace
