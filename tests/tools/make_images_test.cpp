/*
 * Checks the painting program from two sides: what it paints now and what is kept in the source
 * tree. It is run into a temporary folder and its files are compared byte for byte with the
 * committed ones. The committed bitmaps are then loaded through the engine's own Image and probed
 * at chosen pixels, and the window icon is matched with the desktop's PNG. Because the first
 * comparison ties both sets together, the pixel checks hold for freshly painted pictures too. The
 * last test covers the exit statuses for wrong use and blocked folders.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/files/image.h"
#include "support/png_image.h"
#include "support/process.h"

namespace {

const std::string painter = BuildProgram("tarvane-make-images");
// Each path is valid under the temporary folder and under the source tree alike, which is why the
// program is given folders named Images and desktop.
const char* const kPictures[] = {"Images/Smiley.bmp", "Images/NotSmiley.bmp", "Images/BigRed.bmp",
                                 "Images/Icon.bmp", "desktop/tarvane-48.png", "desktop/tarvane-256.png"};

// The committed pictures and icons are what the program paints, so rerunning it changes nothing.
TEST(MakeImagesTest, PaintsTheCommittedPictures) {
    TempDir out;
    const ProcessResult result =
        RunProcess(painter, {out.Path() + "/Images", out.Path() + "/desktop"}, out.Path());
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    for (const char* name : kPictures) {
        const std::string painted = ReadWholeFile(out.File(name));
        // Two empty texts would compare equal, so emptiness is checked by itself.
        EXPECT_FALSE(painted.empty()) << name;
        EXPECT_EQ(painted, ReadWholeFile(std::string(TARVANE_SOURCE_DIR) + "/" + name))
            << name << " differs from the committed file: run the images target";
    }
}

TEST(MakeImagesTest, PicturesLoadAsOpaque128By128Bitmaps) {
    struct Spot {
        const char* name;
        int x, y;
        std::uint32_t argb;
    };
    // Colours are alpha, red, green, blue from the top byte down: 0xFFFFD700 is opaque with red
    // 255, green 215 and blue 0. y grows downwards, so the spot below the frown, at 97, has a
    // larger y than the frown's top at 84.
    const Spot spots[] = {
        {"Smiley.bmp", 0, 0, 0xFF000000u},      // frame
        {"Smiley.bmp", 64, 10, 0xFFFFD700u},    // face
        {"Smiley.bmp", 26, 78, 0xFFFF8CA0u},    // cheek
        {"Smiley.bmp", 64, 91, 0xFF000000u},    // bottom of the smile
        {"NotSmiley.bmp", 64, 97, 0xFFFFD700u}, // below the frown
        {"NotSmiley.bmp", 64, 84, 0xFF000000u}, // top of the frown
        {"NotSmiley.bmp", 88, 74, 0xFF5AAAFFu}, // tear
        {"BigRed.bmp", 127, 127, 0xFF000000u},
        {"BigRed.bmp", 10, 10, 0xFFFF0000u},
        {"BigRed.bmp", 64, 21, 0xFFFFFFFFu},    // ring
        {"BigRed.bmp", 64, 40, 0xFFFFC800u},    // diamond
        {"BigRed.bmp", 64, 64, 0xFFFF0000u},    // its hole
    };
    for (const Spot& spot : spots) {
        Image image;
        ASSERT_TRUE(image.Load(std::string(TARVANE_SOURCE_DIR) + "/Images/" + spot.name)) << image.LoadError();
        EXPECT_EQ(image.Width(), 128);
        EXPECT_EQ(image.Height(), 128);
        EXPECT_FALSE(image.HasAlpha());
        EXPECT_EQ(image.Texel(spot.x, spot.y), spot.argb) << spot.name << " " << spot.x << ", " << spot.y;
    }
}

// The window's icon is the desktop's small one, the figure with its arm raised.
TEST(MakeImagesTest, WindowIconIsTheSmallDesktopIcon) {
    Image icon;
    ASSERT_TRUE(icon.Load(std::string(TARVANE_SOURCE_DIR) + "/Images/Icon.bmp")) << icon.LoadError();
    EXPECT_EQ(icon.Width(), 48);
    EXPECT_EQ(icon.Height(), 48);
    PngImage desktop;
    std::string error;
    ASSERT_TRUE(ReadPng(std::string(TARVANE_SOURCE_DIR) + "/desktop/tarvane-48.png", desktop, error)) << error;
    ASSERT_EQ(desktop.width, 48);
    ASSERT_EQ(desktop.height, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // An ASSERT stops at the first differing pixel; otherwise a wrong icon could report 48
            // x 48 = 2304 failures.
            ASSERT_EQ(UnpackColor(icon.Texel(x, y)), desktop.At(x, y)) << x << ", " << y;
        }
    }
    // Two icons that are wrong in the same way would still match, so two spots are held to fixed
    // colours.
    EXPECT_EQ(icon.Texel(21, 11), 0xFFFFD700u);  // the head
    EXPECT_EQ(icon.Texel(21, 30), 0xFFFF0000u);  // the torso
}

// Wrong use ends with status 2 and a folder that cannot be made with 1. A plain file stands where
// the parent folder should be.
TEST(MakeImagesTest, ReportsUsageAndUnwritableFolders) {
    TempDir out;
    const ProcessResult noFolder = RunProcess(painter, {}, out.Path());
    EXPECT_EQ(noFolder.exitStatus, 2);
    EXPECT_NE(noFolder.output.find("usage:"), std::string::npos) << noFolder.output;

    WriteWholeFile(out.File("plain-file"), "x");
    const ProcessResult blocked = RunProcess(painter, {out.File("plain-file") + "/Images"}, out.Path());
    EXPECT_EQ(blocked.exitStatus, 1);
    EXPECT_NE(blocked.output.find("cannot create folder"), std::string::npos) << blocked.output;

    // The first folder can be made here, so the failure has to come from the second.
    const ProcessResult iconsBlocked =
        RunProcess(painter, {out.File("Images"), out.File("plain-file") + "/icons"}, out.Path());
    EXPECT_EQ(iconsBlocked.exitStatus, 1);
    EXPECT_NE(iconsBlocked.output.find("cannot create folder"), std::string::npos) << iconsBlocked.output;
}

}  // namespace
