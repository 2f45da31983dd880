/*
 * Writes small pictures as PNG into a fresh temporary folder and checks what ends up on disk.
 * Pixels are read back with ReadPng and compared whole, with and without alpha. The other tests
 * look at the folder itself: the error text and absent file after a failed write, and the
 * contents, permissions and file count after a replacement.
 */
#include "engine/files/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/draw/framebuffer.h"
#include "support/png_image.h"
#include "support/process.h"

namespace {

TEST(PngWriter, FramebufferRoundTrip) {
    TempDir dir;
    Framebuffer frame(4, 3);
    for (std::size_t i = 0; i < frame.color.size(); ++i) {
        // Every pixel gets its own opaque colour, the last being 11 * 0x10203 = 0x0B1621, so
        // swapped pixels or channels would show.
        frame.color[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x10203u);
    }
    std::string error;
    ASSERT_TRUE(WritePng(dir.File("frame.png"), frame, error)) << error;
    PngImage image;
    ASSERT_TRUE(ReadPng(dir.File("frame.png"), image, error)) << error;
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(image.pixels, frame.color);
}

TEST(PngWriter, KeepsAlphaWhenAsked) {
    TempDir dir;
    // Four different alphas, one of them fully transparent, must survive the round trip.
    const std::uint32_t pixels[] = {0x80FF0000u, 0x00000000u, 0xFF00FF00u, 0x400000FFu};
    std::string error;
    ASSERT_TRUE(WritePng(dir.File("alpha.png"), pixels, 2, 2, true, error)) << error;
    PngImage image;
    ASSERT_TRUE(ReadPng(dir.File("alpha.png"), image, error)) << error;
    EXPECT_EQ(image.pixels, std::vector<std::uint32_t>(std::begin(pixels), std::end(pixels)));
}

TEST(PngWriter, ReportsWhyItCannotWrite) {
    TempDir dir;
    // The folder is never created, so opening the file must fail.
    const std::string path = dir.File("missing folder/shot.png");
    std::string error;
    EXPECT_FALSE(WritePng(path, Framebuffer(2, 2), error));
    EXPECT_EQ(error, "cannot write " + path + ": No such file or directory");
    EXPECT_FALSE(WritePng(dir.File("empty.png"), Framebuffer(0, 0), error));
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty.png")));
}

}  // namespace

namespace {

// The picture goes in beside the file it replaces and is renamed over it: nothing else is
// left in the folder, and the replaced file's permissions stay.
TEST(PngWriter, ReplacesAFileWholeThroughATemporaryBesideIt) {
    TempDir dir;
    const std::string path = dir.File("shot.png");
    WriteWholeFile(path, "an older file");
    // Owner-only access differs from the usual defaults, so a replacement made with default
    // permissions would be noticed.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string error;
    ASSERT_TRUE(WritePng(path, Framebuffer(2, 2), error)) << error;
    // A PNG signature starts with one non-text byte, then these three letters.
    EXPECT_EQ(ReadWholeFile(path).substr(1, 3), "PNG");
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
