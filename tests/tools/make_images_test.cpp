#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/image.h"
#include "support/process.h"

namespace {

const std::string painter = BuildProgram("tarvane-make-images");
const char* const kPictures[] = {"Smiley.bmp", "NotSmiley.bmp", "BigRed.bmp"};

// The committed pictures are what the program paints, so rerunning it changes nothing.
TEST(MakeImagesTest, PaintsTheCommittedPictures) {
    TempDir out;
    const ProcessResult result = RunProcess(painter, {out.Path() + "/Images"}, out.Path());
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    for (const char* name : kPictures) {
        const std::string painted = ReadWholeFile(out.Path() + "/Images/" + name);
        EXPECT_FALSE(painted.empty()) << name;
        EXPECT_EQ(painted, ReadWholeFile(std::string(TARVANE_SOURCE_DIR) + "/Images/" + name))
            << name << " differs from the committed file: run the images target";
    }
}

TEST(MakeImagesTest, PicturesLoadAsOpaque128By128Bitmaps) {
    struct Spot {
        const char* name;
        int x, y;
        std::uint32_t argb;
    };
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

TEST(MakeImagesTest, ReportsUsageAndUnwritableFolders) {
    TempDir out;
    const ProcessResult noFolder = RunProcess(painter, {}, out.Path());
    EXPECT_EQ(noFolder.exitStatus, 2);
    EXPECT_NE(noFolder.output.find("usage:"), std::string::npos) << noFolder.output;

    WriteWholeFile(out.File("plain-file"), "x");
    const ProcessResult blocked = RunProcess(painter, {out.File("plain-file") + "/Images"}, out.Path());
    EXPECT_EQ(blocked.exitStatus, 1);
    EXPECT_NE(blocked.output.find("cannot create folder"), std::string::npos) << blocked.output;
}

}  // namespace
