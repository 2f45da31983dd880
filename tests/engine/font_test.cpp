/*
 * Checks a font's cell size, drawing, clipping and loading through the pixels it changes. The
 * drawing tests fill a frame with one background colour, draw on it, and then look either at
 * single pixels or at the bounding box of everything that no longer has that colour. The loading
 * tests swap the process-wide fontconfig setting for a private one, so the result depends on the
 * fonts they list and not on what else the machine has installed.
 */
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/draw/framebuffer.h"
#include "support/loaded_font.h"
#include "support/process.h"

namespace {

constexpr Color kWhite{255, 255, 255};
constexpr std::uint32_t kBlue = 0xFF0000C0u;

Framebuffer BlueFrame() {
    Framebuffer frame(200, 100);
    frame.color.assign(frame.color.size(), kBlue);
    return frame;
}

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
};

// The bounding box of the pixels that differ from the blue background; nullopt when none do.
std::optional<Box> ChangedBox(const Framebuffer& frame) {
    // The box starts inside out, so the first changed pixel sets all four sides through min and
    // max. A left side still at INT_MAX therefore means that no pixel changed.
    Box box;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.Pixel(x, y) == kBlue) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
        }
    }
    if (box.left == INT_MAX) return std::nullopt;
    return box;
}

TEST(Font, HasTheSizeTheLayoutAssumes) {
    const Font& font = LoadedFont();
    EXPECT_GE(font.Advance(), 6);
    EXPECT_LE(font.Advance(), 8);
    EXPECT_GE(font.LineHeight(), 14);
    EXPECT_LE(font.LineHeight(), 16);
}

TEST(Font, EveryCharacterStaysInsideItsCellBelowTheTopLeftCorner) {
    const Font& font = LoadedFont();
    for (char character = '!'; character <= '~'; ++character) {
        Framebuffer frame = BlueFrame();
        font.Draw(frame, 50, 40, std::string(1, character), kWhite);
        const std::optional<Box> box = ChangedBox(frame);
        ASSERT_TRUE(box.has_value()) << character;
        // A pixel of overhang to each side is the font's business; rows are not.
        EXPECT_GE(box->left, 49) << character;
        // With an advance of 7 the cell covers columns 50 to 56, and the bound of 58 lets column
        // 57 change as the one pixel of overhang.
        EXPECT_LT(box->right, 50 + font.Advance() + 1) << character;
        EXPECT_GE(box->top, 40) << character;
        EXPECT_LT(box->bottom, 40 + font.LineHeight()) << character;
    }
}

TEST(Font, TextAdvancesOneCellPerCharacterOverATransparentBackground) {
    const Font& font = LoadedFont();
    Framebuffer frame = BlueFrame();
    font.Draw(frame, 10, 20, "I  I", kWhite);
    const std::optional<Box> box = ChangedBox(frame);
    ASSERT_TRUE(box.has_value());
    // The second letter's cell is the fourth, so with an advance of 7 it starts at column 31 and
    // the box must reach at least that far.
    EXPECT_GE(box->right, 10 + 3 * font.Advance());
    // The blanks between the two letters leave the background as it was.
    for (int y = 20; y < 20 + font.LineHeight(); ++y) {
        // One column is left out at each end for the letters' overhang: with an advance of 7 the
        // blank cells are columns 17 to 30, and 18 to 29 are checked.
        for (int x = 10 + font.Advance() + 1; x < 10 + 3 * font.Advance() - 1; ++x) {
            EXPECT_EQ(frame.Pixel(x, y), kBlue) << x << "," << y;
        }
    }
}

TEST(Font, FullCoverageTakesTheTextColourAndPartialCoverageBlends) {
    const Font& font = LoadedFont();
    Framebuffer frame = BlueFrame();
    const Color colour{10, 200, 30};
    font.Draw(frame, 10, 20, "M@", colour);
    bool sawFull = false;
    bool sawBlend = false;
    for (const std::uint32_t pixel : frame.color) {
        sawFull = sawFull || pixel == colour.Packed();
        sawBlend = sawBlend || (pixel != colour.Packed() && pixel != kBlue);
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(sawBlend) << "glyphs are anti-aliased";
}

TEST(Font, OtherBytesDrawAsQuestionMarks) {
    const Font& font = LoadedFont();
    Framebuffer question = BlueFrame();
    font.Draw(question, 10, 20, "?", kWhite);
    // Each string is a single byte outside '!' to '~', so each must give exactly one question
    // mark. The first is negative where char is signed, which matters if a byte is used as an
    // index.
    for (const char* text : {"\xC3", "\x7F", "\t", "\x01"}) {
        Framebuffer other = BlueFrame();
        font.Draw(other, 10, 20, text, kWhite);
        EXPECT_EQ(other.color, question.color) << static_cast<int>(text[0]);
    }
}

TEST(Font, ClipsToTheFramebuffer) {
    const Font& font = LoadedFont();
    Framebuffer frame = BlueFrame();
    // The first two draws cross opposite corners, so together their changes must reach all four
    // edges of the frame. The last two start far outside it.
    font.Draw(frame, -3, -6, "MMMM", kWhite);
    font.Draw(frame, frame.width - 5, frame.height - 8, "MMMM", kWhite);
    font.Draw(frame, -10000, 50, "MM", kWhite);
    font.Draw(frame, 50, 100000, "MM", kWhite);
    const std::optional<Box> box = ChangedBox(frame);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->left, 0);
    EXPECT_EQ(box->top, 0);
    EXPECT_EQ(box->right, frame.width - 1);
    EXPECT_EQ(box->bottom, frame.height - 1);
}

TEST(Font, AFontThatIsNotLoadedDrawsNothing) {
    Font font;
    EXPECT_FALSE(font.IsLoaded());
    Framebuffer frame = BlueFrame();
    font.Draw(frame, 10, 10, "text", kWhite);
    EXPECT_FALSE(ChangedBox(frame).has_value());
}

// Points fontconfig at a configuration that knows only the fonts in one folder.
class OnlyFontsIn {
public:
    // The folder, links and configuration are all written before the variable points at them. The
    // object must outlive the Load call it is meant to affect.
    explicit OnlyFontsIn(const std::vector<std::string>& fontFiles) {
        std::filesystem::create_directory(dir.File("fonts"));
        for (const std::string& file : fontFiles) {
            std::filesystem::create_symlink(file, dir.File("fonts") + "/" +
                                                      std::filesystem::path(file).filename().string());
        }
        WriteWholeFile(dir.File("fonts.conf"), "<fontconfig><dir>" + dir.File("fonts") +
                                                   "</dir><cachedir>" + dir.File("cache") +
                                                   "</cachedir></fontconfig>\n");
        const char* old = std::getenv("FONTCONFIG_FILE");
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        if (old != nullptr) previous = old;
        setenv("FONTCONFIG_FILE", dir.File("fonts.conf").c_str(), 1);
    }
    ~OnlyFontsIn() {
        // A variable that was unset is removed again rather than left empty. This runs before the
        // members are destroyed, so the setting no longer names the temporary folder when dir
        // goes.
        if (previous) {
            setenv("FONTCONFIG_FILE", previous->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
    }

private:
    TempDir dir;
    std::optional<std::string> previous;
};

const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

TEST(Font, WithoutAMonospaceFontLoadNamesThePackageToInstall) {
    // The second set holds only a proportional font: fontconfig offers its closest match even when
    // nothing fits, so Load has to reject a font that is not monospace.
    const std::vector<std::vector<std::string>> fontSets = {
        {}, {std::string(kDejaVuFolder) + "DejaVuSans.ttf"}};
    for (const auto& fonts : fontSets) {
        const OnlyFontsIn only(fonts);
        Font font;
        std::string error;
        EXPECT_FALSE(font.Load(error));
        EXPECT_FALSE(font.IsLoaded());
        EXPECT_EQ(error, "No monospace font found: install the Debian package fonts-dejavu-core.");
    }
}

TEST(Font, FallsBackToAnotherMonospaceFont) {
    const std::string nimbus = "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf";
    if (!std::filesystem::exists(nimbus)) GTEST_SKIP() << "no second monospace font installed";
    // The proportional font is present as well, so Load must pick the monospace one of the two.
    const OnlyFontsIn only({nimbus, std::string(kDejaVuFolder) + "DejaVuSans.ttf"});
    Font font;
    std::string error;
    ASSERT_TRUE(font.Load(error)) << error;
    EXPECT_EQ(font.Advance(), 7);
}

}  // namespace
