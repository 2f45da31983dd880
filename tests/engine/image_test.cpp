/*
 * Builds bitmap files byte by byte, loads them through Image and compares the texels, or checks
 * that a bad file leaves the magenta and black placeholder. MakeBmp turns a BmpLayout and a list
 * of pixels into the bytes, and the fixture's Write puts these in a folder that lasts for one test
 * and hands back the path to load. Damaged files are mostly made by patching or cutting a good
 * one, so that a single thing is wrong with each. The last tests need no files and work on images
 * made in memory.
 */
#include "engine/files/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMagenta = 0xFFFF00FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// What a test bitmap file looks like; pixels are given top row first whatever the order
// in the file. 8-bit files take palette indices as pixels.
struct BmpLayout {
    // The defaults describe a plain 24-bit file with its bottom row first, so a case names only
    // what differs from that.
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    bool topDown = false;
    // Written to the header as it is. The cases use 0 for plain pixels and 3 for pixels described
    // by masks; MakeBmp does not derive it from `masks`, so the two must be set together.
    std::uint32_t compression = 0;
    // Length of the header that follows the 14-byte file header. It also decides where the masks
    // lie: at 40 they come after the header, at 124 they are inside it.
    std::uint32_t infoSize = 40;
    std::vector<std::uint32_t> masks{};    // red, green, blue, alpha
    std::vector<std::uint32_t> palette{};  // 0x00RRGGBB
};

// Stores the low byte first, as bitmap files do. `at` throws when the offset lies outside the
// bytes, so a wrong offset ends the test instead of writing past the vector.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writes the pixel in the file's own order of bytes: blue first.
void PutPixel(std::vector<std::uint8_t>& bytes, std::size_t at, int bitsPerPixel,
              std::uint32_t value) {
    // An 8-bit pixel is an index into the palette, not a colour, and takes a single byte.
    if (bitsPerPixel == 8) {
        bytes[at] = static_cast<std::uint8_t>(value);
        return;
    }
    // For 24 bits the loop runs three times and the top byte of the value is dropped: 0x102030 is
    // stored as 30 20 10. For 32 bits the fourth byte is stored as well.
    for (int i = 0; i < bitsPerPixel / 8; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Lays out the file header, the info header, the masks if they follow it, the palette and the
// rows, in that order. `pixels` must hold width times height values, since they are read without a
// bounds check.
std::vector<std::uint8_t> MakeBmp(const BmpLayout& layout,
                                  const std::vector<std::uint32_t>& pixels) {
    // Masks after a 40-byte header push the palette and pixels back by 12 bytes, which is room for
    // three masks. A fourth fits only in a longer header.
    const bool masksAfterHeader = layout.infoSize == 40 && !layout.masks.empty();
    const std::size_t paletteAt = 14 + layout.infoSize + (masksAfterHeader ? 12 : 0);
    const std::size_t pixelsAt = paletteAt + 4 * layout.palette.size();
    // Rows are padded to a multiple of 4 bytes. Three pixels of 24 bits are 72 bits: (72 + 31) /
    // 32 = 3 words, so 12 bytes, of which 9 hold pixels and 3 are padding.
    const std::size_t stride =
        (static_cast<std::size_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
    std::vector<std::uint8_t> bytes(pixelsAt + stride * layout.height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, static_cast<std::uint32_t>(pixelsAt));
    Put32(bytes, 14, layout.infoSize);
    Put32(bytes, 18, static_cast<std::uint32_t>(layout.width));
    // A negative height is how the format says that the top row comes first. The conversion to
    // unsigned keeps its two's complement bits, so -2 becomes 0xFFFFFFFE.
    Put32(bytes, 22, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, static_cast<std::uint32_t>(layout.bitsPerPixel));
    Put32(bytes, 30, layout.compression);
    Put32(bytes, 46, static_cast<std::uint32_t>(layout.palette.size()));
    // Offset 54 is 14 + 40, right for both header lengths: just past a 40-byte header, or at the
    // mask fields inside a 124-byte one.
    for (std::size_t i = 0; i < layout.masks.size(); ++i) Put32(bytes, 54 + 4 * i, layout.masks[i]);
    for (std::size_t i = 0; i < layout.palette.size(); ++i)
        Put32(bytes, paletteAt + 4 * i, layout.palette[i]);
    for (int y = 0; y < layout.height; ++y) {
        // In a bottom-up file of two rows, row 0 of the picture goes to stored row 1 and row 1 to
        // stored row 0.
        const int stored = layout.topDown ? y : layout.height - 1 - y;
        for (int x = 0; x < layout.width; ++x) {
            PutPixel(bytes, pixelsAt + stride * stored + x * layout.bitsPerPixel / 8,
                     layout.bitsPerPixel, pixels[static_cast<std::size_t>(y) * layout.width + x]);
        }
    }
    return bytes;
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes with all it holds.
        folder =
            fs::path(::testing::TempDir()) / ("tarvane-image-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The stream is closed when the function returns, so the bytes are in the file before a caller
    // loads the path. Writing to the same name again replaces the earlier file, and a subfolder in
    // `name` must already exist.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = folder / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // The size and the alpha flag are checked as well as a texel, so that nothing of an earlier or
    // half-loaded picture can remain unnoticed.
    static void ExpectPlaceholder(const Image& image) {
        EXPECT_TRUE(image.IsPlaceholder());
        EXPECT_EQ(image.Width(), Image::kPlaceholderSize);
        EXPECT_EQ(image.Height(), Image::kPlaceholderSize);
        EXPECT_FALSE(image.HasAlpha());
        EXPECT_EQ(image.Texel(0, 0), kMagenta);
    }

    fs::path folder;
};

struct LoadCase {
    const char* name;
    BmpLayout layout;
    std::vector<std::uint32_t> stored;    // as handed to MakeBmp
    std::vector<std::uint32_t> expected;  // Texel values, top row first
    bool withAlpha;
};

// 3 x 2 images: 3 pixels of 3 bytes need row padding; rows must not swap.
const std::vector<std::uint32_t> kSixColours = {0x102030, 0x405060, 0x708090,
                                                0xA0B0C0, 0xD0E0F0, 0x0F1E2D};
// The same six colours as texels: a file without alpha must load with the alpha byte at 0xFF.
const std::vector<std::uint32_t> kSixOpaque = {0xFF102030, 0xFF405060, 0xFF708090,
                                               0xFFA0B0C0, 0xFFD0E0F0, 0xFF0F1E2D};

TEST_F(ImageFileTest, LoadsEachSupportedFormat) {
    // The expected values follow from the layout. With red in the low byte, 0x302010 has red 0x10,
    // green 0x20 and blue 0x30 and must load as 0xFF102030. In the palette case index 3 is the
    // fourth entry, 0xA0B0C0. Only the case with an alpha mask keeps its fourth byte, even where
    // that is 0.
    const LoadCase cases[] = {
        {"24-bit bottom-up", {.width = 3, .height = 2}, kSixColours, kSixOpaque, false},
        {"24-bit top-down",
         {.width = 3, .height = 2, .topDown = true},
         kSixColours,
         kSixOpaque,
         false},
        // The fourth byte of a plain 32-bit file is unused, whatever it holds.
        {"32-bit plain",
         {.width = 3, .height = 2, .bitsPerPixel = 32},
         {0x55102030, 0x00405060, 0xFF708090, 0x01A0B0C0, 0x80D0E0F0, 0x000F1E2D},
         kSixOpaque,
         false},
        {"32-bit V5 with alpha",
         {.width = 3,
          .height = 2,
          .bitsPerPixel = 32,
          .compression = 3,
          .infoSize = 124,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
         {0x80102030, 0x00405060, 0xFF708090, 0x01A0B0C0, 0x80D0E0F0, 0x000F1E2D},
         {0x80102030, 0x00405060, 0xFF708090, 0x01A0B0C0, 0x80D0E0F0, 0x000F1E2D},
         true},
        // Masks after a 40-byte header, red in the low byte.
        {"32-bit bit fields, swapped",
         {.width = 3,
          .height = 2,
          .bitsPerPixel = 32,
          .topDown = true,
          .compression = 3,
          .masks = {0xFF, 0xFF00, 0xFF0000}},
         {0x302010, 0x605040, 0x908070, 0xC0B0A0, 0xF0E0D0, 0x2D1E0F},
         kSixOpaque,
         false},
        {"8-bit palette",
         {.width = 3,
          .height = 2,
          .bitsPerPixel = 8,
          .palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0}},
         {3, 2, 1, 0, 0, 3},
         {0xFFA0B0C0, 0xFF708090, 0xFF405060, 0xFF102030, 0xFF102030, 0xFFA0B0C0},
         false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        // An assertion here leaves the whole test, not only this case, because the size and texel
        // checks mean nothing without a loaded image.
        ASSERT_TRUE(image.Load(Write("case.bmp", MakeBmp(c.layout, c.stored))))
            << image.LoadError();
        EXPECT_FALSE(image.IsPlaceholder());
        EXPECT_EQ(image.LoadError(), "");
        ASSERT_EQ(image.Width(), 3);
        ASSERT_EQ(image.Height(), 2);
        EXPECT_EQ(image.HasAlpha(), c.withAlpha);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(image.Texel(x, y), c.expected[static_cast<std::size_t>(y) * 3 + x])
                    << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(ImageFileTest, BadFilesFailAndLeaveThePlaceholder) {
    const std::vector<std::uint8_t> good = MakeBmp({.width = 3, .height = 2}, kSixColours);
    // Copies the good file and overwrites one header field: four bytes when `wide`, otherwise two.
    // The offsets are those MakeBmp writes, such as 18 for the width, 22 for the height and 28 for
    // the bits per pixel.
    auto changed = [&](std::size_t at, std::uint32_t value, bool wide) {
        std::vector<std::uint8_t> bytes = good;
        if (wide)
            Put32(bytes, at, value);
        else
            Put16(bytes, at, value);
        return bytes;
    };
    // These are 54 characters, as many bytes as the two headers of a plain file, so the text is
    // not simply too short to hold them.
    const std::string text = "this is not a bitmap at all, just some words in a file";
    struct BadCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Several values sit at a limit. 0xFFFFFFFD is a width of -3. A height of 16000 would need
    // 16000 * 12 = 192000 bytes of rows where the file has 24. 0x80000000 is the one 32-bit height
    // whose sign cannot be turned. Index 2 is the first one past a palette of two. The mask 0xF0F0
    // has a gap between its two groups of bits.
    const BadCase cases[] = {
        {"empty", {}},
        {"signature only", {'B', 'M'}},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
        {"core header", changed(14, 12, true)},
        {"16 bits per pixel", changed(28, 16, false)},
        {"run-length compressed", changed(30, 1, true)},
        {"zero width", changed(18, 0, true)},
        {"negative width", changed(18, 0xFFFFFFFDu, true)},
        {"claims a huge height", changed(22, 16000, true)},
        {"most negative height", changed(22, 0x80000000u, true)},
        {"pixels start past the end", changed(10, 0xFFFFFFF0u, true)},
        {"two planes", changed(26, 2, false)},
        {"palette index out of range",
         MakeBmp({.width = 3, .height = 2, .bitsPerPixel = 8, .palette = {0x102030, 0x405060}},
                 {0, 1, 0, 1, 2, 0})},
        {"colour table past the end",
         [] {
             std::vector<std::uint8_t> bytes =
                 MakeBmp({.width = 1, .height = 1, .bitsPerPixel = 8, .palette = {0x10}}, {0});
             // The file is 54 + 4 + 4 = 62 bytes long, but 256 palette entries would reach to 54 +
             // 1024 = 1078.
             Put32(bytes, 46, 256);
             return bytes;
         }()},
        {"mask with holes", MakeBmp({.width = 1,
                                     .height = 1,
                                     .bitsPerPixel = 32,
                                     .compression = 3,
                                     .masks = {0xF0F0, 0xFF0000, 0xFF}},
                                    {0})},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        EXPECT_FALSE(image.Load(Write("bad.bmp", c.bytes)));
        EXPECT_NE(image.LoadError(), "");
        ExpectPlaceholder(image);
    }
}

TEST_F(ImageFileTest, EveryTruncationFails) {
    const std::vector<std::uint8_t> good =
        MakeBmp({.width = 3, .height = 3}, std::vector<std::uint32_t>(9, 0x123456));
    // The last row may lack its padding; anything shorter is cut into the pixels.
    const std::size_t shortestComplete = good.size() - 3;
    // The file has 54 + 3 * 12 = 90 bytes, so the shortest complete one has 87. The loop tries 0
    // to 86; at 86 only the last byte of the last pixel is gone, and that must fail too.
    for (std::size_t length = 0; length < shortestComplete; ++length) {
        Image image;
        EXPECT_FALSE(image.Load(
            Write("cut.bmp", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)})))
            << "length " << length;
        EXPECT_TRUE(image.IsPlaceholder());
    }
    Image image;
    EXPECT_TRUE(image.Load(
        Write("unpadded.bmp",
              {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(shortestComplete)})));
}

TEST_F(ImageFileTest, FailedLoadReplacesAnEarlierPicture) {
    Image image;
    ASSERT_TRUE(image.Load(Write("good.bmp", MakeBmp({.width = 3, .height = 2}, kSixColours))));
    // This name was never written to the folder. The error must mention it, and the picture loaded
    // before must be gone, not kept as a fallback.
    EXPECT_FALSE(image.Load((folder / "missing.bmp").string()));
    EXPECT_NE(image.LoadError().find("missing.bmp"), std::string::npos);
    ExpectPlaceholder(image);
}

TEST_F(ImageFileTest, WindowsSeparatorsAreAccepted) {
    fs::create_directories(folder / "Images");
    Write("Images/pic.bmp", MakeBmp({.width = 3, .height = 2}, kSixColours));
    Image image;
    // On a POSIX system a backslash is an ordinary character in a file name, so this load finds
    // the picture only if Image takes it for a separator.
    EXPECT_TRUE(image.Load((folder / "Images").string() + "\\pic.bmp")) << image.LoadError();
}

TEST(ImageTest, PlaceholderIsAMagentaAndBlackChecker) {
    const Image image;
    ASSERT_TRUE(image.IsPlaceholder());
    // The squares are 4 texels wide: a texel is magenta when x / 4 + y / 4 is even. (3, 3) gives 0
    // and (4, 4) gives 2, both magenta; (4, 0) gives 1 and is black.
    EXPECT_EQ(image.Texel(0, 0), kMagenta);
    EXPECT_EQ(image.Texel(3, 3), kMagenta);
    EXPECT_EQ(image.Texel(4, 0), kBlack);
    EXPECT_EQ(image.Texel(0, 4), kBlack);
    EXPECT_EQ(image.Texel(4, 4), kMagenta);
    EXPECT_EQ(image.Texel(15, 15), kMagenta);
    // Out of range reads stay on the pattern's edge.
    EXPECT_EQ(image.Texel(-3, 40), image.Texel(0, 15));
}

TEST(ImageTest, CreateStartsTransparentBlack) {
    Image image;
    image.Create(4, 3, false);
    EXPECT_FALSE(image.IsPlaceholder());
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_FALSE(image.HasAlpha());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(image.Texel(x, y), 0u);
    }
    // A second Create on the same image replaces the size, the alpha flag and the texels of the
    // first.
    image.Create(2, 2, true);
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.Texel(1, 1), 0u);
}

TEST(ImageTest, FillAndSetPixelClampChannels) {
    Image image;
    image.Create(4, 3, true);
    // The channels are red, green, blue and alpha, each held to 0 to 255: -20 becomes 0, 300 and
    // 256 become 255, and 128 stays 0x80, which makes 0xFF00FF80.
    image.Fill(-20, 300, 128, 256);
    EXPECT_EQ(image.Texel(3, 2), 0xFF00FF80u);
    // The alpha is 193, or 0xC1, and in range; red is cut to 255 and green raised to 0. The
    // neighbour checked below must keep the filled colour.
    image.SetPixel(1, 2, 300, -5, 7, 192 + 2 - 1);
    EXPECT_EQ(image.Texel(1, 2), 0xC1FF0007u);
    EXPECT_EQ(image.Texel(0, 2), 0xFF00FF80u);
}

TEST(ImageTest, SetPixelOutsideIsIgnored) {
    Image image;
    image.Create(2, 2, false);
    // Each side is missed by one, then both by far. In a row-by-row layout an unchecked (2, 0)
    // would land on (0, 1), which is why all four texels are read back.
    const int outside[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1000000, 1000000}};
    for (const auto& at : outside) image.SetPixel(at[0], at[1], 255, 255, 255, 255);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) EXPECT_EQ(image.Texel(x, y), 0u);
    }
    // An image never created shows the placeholder, and drawing must neither alter that pattern
    // nor turn it into a real picture.
    Image empty;
    empty.SetPixel(0, 0, 1, 2, 3, 4);
    empty.Fill(1, 2, 3, 4);
    EXPECT_TRUE(empty.IsPlaceholder());
    EXPECT_EQ(empty.Texel(0, 0), kMagenta);
}

TEST(ImageTest, UnusableSizesAndReleaseLeaveThePlaceholder) {
    // Zero, negative and one past the largest side. Each gets a new image, so a placeholder left
    // by one size cannot hide a failure of the next.
    const int sizes[][2] = {{0, 5}, {5, 0}, {-1, 5}, {Image::kMaxSide + 1, 1}};
    for (const auto& size : sizes) {
        Image image;
        image.Create(size[0], size[1], true);
        EXPECT_TRUE(image.IsPlaceholder()) << size[0] << " x " << size[1];
        EXPECT_EQ(image.Width(), Image::kPlaceholderSize);
    }
    Image image;
    image.Create(8, 8, true);
    image.Release();
    EXPECT_TRUE(image.IsPlaceholder());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.Texel(0, 0), kMagenta);
}

}  // namespace
