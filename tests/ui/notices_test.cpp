/*
 * Puts messages into Notices by Flash, which run out after a number of ticks, and by Show, which
 * last until Clear names their key, then compares the visible texts, oldest first. Time passes
 * only through Tick, so a test decides exactly how old a message is. Breaking and shortening of
 * long texts are checked on plain strings, without a font. The pixel tests at the end do need one:
 * they draw into a frame of known colour and look for what changed.
 */
#include "ui/notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "engine/text/font.h"

namespace {

using Texts = std::vector<std::string>;

void Ticks(Notices& notices, int count) {
    for (int i = 0; i < count; ++i) notices.Tick();
}

TEST(Notices, AOneOffLastsSixHundredTicks) {
    Notices notices;
    notices.Flash("Could not save");
    // Stops one tick short of the limit, so that both sides of it are checked: still shown here,
    // gone after the next tick.
    Ticks(notices, Notices::kFlashTicks - 1);
    EXPECT_EQ(notices.Texts(), Texts{"Could not save"});
    notices.Tick();
    EXPECT_EQ(notices.Texts(), Texts{});
}

TEST(Notices, AOneOffShownAgainStartsItsTimeAfreshWithoutADuplicate) {
    Notices notices;
    notices.Flash("again");
    Ticks(notices, 500);
    notices.Flash("again");
    // The two waits make 1000 ticks, more than the 600 a one-off lasts, so the text is still there
    // only because the second Flash restarted its count.
    Ticks(notices, 500);
    EXPECT_EQ(notices.Texts(), Texts{"again"});
}

TEST(Notices, ALastingNoticeStaysUntilItsKeyIsCleared) {
    Notices notices;
    notices.Show("disk", "Recording incomplete");
    Ticks(notices, 10 * Notices::kFlashTicks);
    EXPECT_EQ(notices.Texts(), Texts{"Recording incomplete"});
    notices.Clear("other");
    EXPECT_EQ(notices.Texts(), Texts{"Recording incomplete"});
    notices.Clear("disk");
    EXPECT_EQ(notices.Texts(), Texts{});
}

TEST(Notices, AOneOffWithAKeyAlsoEndsWhenItsKeyIsCleared) {
    Notices notices;
    notices.Flash("failed", "action");
    notices.Flash("plain");
    notices.Clear("");
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // an argument.
    EXPECT_EQ(notices.Texts(), (Texts{"failed", "plain"}));
    // No tick has passed, so it is the key and not the time that ends "failed".
    notices.Clear("action");
    EXPECT_EQ(notices.Texts(), Texts{"plain"});
}

TEST(Notices, TheSameKeyReplacesItsTextAndAChangedTextBecomesTheNewest) {
    Notices notices;
    notices.Show("a", "first a");
    notices.Show("b", "b");
    notices.Show("a", "first a");  // unchanged: keeps its place
    EXPECT_EQ(notices.Texts(), (Texts{"first a", "b"}));
    // A new text under a known key leaves the old place and goes to the end, behind "b".
    notices.Show("a", "second a");
    EXPECT_EQ(notices.Texts(), (Texts{"b", "second a"}));
}

TEST(Notices, TheNewestWinsTheThreeLines) {
    // A line holds 62 characters, so 150 of them break into 62, 62 and 26.
    const std::string threeLines(3 * 50, 'x');  // one word broken over three lines
    Notices notices;
    notices.Show("one", "one");
    notices.Flash("two");
    notices.Show("three", "three");
    EXPECT_EQ(notices.Texts(), (Texts{"one", "two", "three"}));
    // Age alone decides who gives way: the lasting "one" drops out of sight although the one-off
    // "two" stays.
    notices.Flash("four");
    EXPECT_EQ(notices.Texts(), (Texts{"two", "three", "four"}));
    notices.Show("long", threeLines);
    EXPECT_EQ(notices.Texts(), Texts{threeLines});
    // Once the newest ends, the older ones show again.
    notices.Clear("long");
    EXPECT_EQ(notices.Texts(), (Texts{"two", "three", "four"}));
}

TEST(Notices, WrapsAtSpacesNewlinesAndInsideOverlongWords) {
    const std::string line62(62, 'a');
    struct Case {
        std::string text;
        Texts lines;
    };
    // A text of exactly 62 characters stays on one line and the 63rd starts another. "word " and
    // 62 letters make 67, so the break falls at the space, which is dropped.
    const Case cases[] = {
        {"short", {"short"}},
        {line62, {line62}},
        {line62 + "b", {line62, "b"}},
        {"word " + line62, {"word", line62}},
        {"top\nbottom", {"top", "bottom"}},
        {"", {""}},
        // Past what the area can hold, wrapping stops one line after it.
        {std::string(100000, 'z'), Texts(Notices::kMaxLines + 1, std::string(62, 'z'))},
    };
    // The message shows at most 80 characters, or a failure would print all 100000.
    for (const Case& c : cases) EXPECT_EQ(Notices::Wrap(c.text), c.lines) << c.text.substr(0, 80);
}

TEST(Notices, ATextTooLongForTheAreaKeepsItsEndOnTheLastLine) {
    const std::string path = "/home/anna/" + std::string(200, 'p') + "/raise.txt";
    struct Case {
        std::string text;
        Texts lines;
    };
    // The path's first 11 characters and 51 p's fill the second line. The third has 3 dots, 22 p's
    // and the 37 characters from "/raise.txt" on, again 62; the p's between are lost. With four
    // short lines, "three" gives way to the end of the text.
    const Case cases[] = {
        {"fits", {"fits"}},
        {"Could not open " + path + ": No such file or directory",
         {"Could not open", "/home/anna/" + std::string(51, 'p'),
          "..." + std::string(22, 'p') + "/raise.txt: No such file or directory"}},
        {"one\ntwo\nthree\nfour", {"one", "two", "...four"}},
        {std::string(100000, 'z'), {std::string(62, 'z'), std::string(62, 'z'), "..." + std::string(59, 'z')}},
    };
    for (const Case& c : cases) EXPECT_EQ(Notices::Fit(c.text), c.lines) << c.text.substr(0, 80);
}

// Members are initialised in the order they are declared, so `loaded` must stay last: its
// initialiser calls Load on `font` and hands it `error`.
struct LoadedFont {
    Font font;
    std::string error;
    bool loaded = font.Load(error);
};

// Draws into a grey frame; the notices may change only their rectangle, which gets a dark
// backing with text on each of its three lines.
class NoticesPixels : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test's body from running, so nothing is drawn without
    // a font.
    void SetUp() override { ASSERT_TRUE(loaded.loaded) << loaded.error; }

    Framebuffer Drawn(const Notices& notices) {
        Framebuffer frame;
        for (std::uint32_t& pixel : frame.color) pixel = kGrey;
        Renderer renderer(frame, &loaded.font);
        notices.Draw(renderer);
        return frame;
    }

    // Left and top belong to the rectangle, right and bottom are the first pixels outside it.
    static bool Inside(int x, int y) {
        return x >= Notices::kLeft && x < Notices::kRight && y >= Notices::kTop && y < Notices::kBottom;
    }

    // The three colour bytes are all 0x64, which is 100; the test for text below relies on this as
    // its brightness limit.
    static constexpr std::uint32_t kGrey = 0xFF646464u;
    LoadedFont loaded;
};

TEST_F(NoticesPixels, NothingIsDrawnWithoutANotice) {
    Notices notices;
    notices.Flash("gone");
    // The notice has just run out, so not even the dark backing may remain.
    Ticks(notices, Notices::kFlashTicks);
    const Framebuffer frame = Drawn(notices);
    // ASSERT ends the test at the first changed pixel instead of reporting each one.
    for (std::uint32_t pixel : frame.color) ASSERT_EQ(pixel, kGrey);
}

TEST_F(NoticesPixels, TextIsWrappedIntoTheDarkRectangle) {
    Notices notices;
    notices.Show("long", std::string(400, 'W'));  // the widest letter, cut to three full lines
    const Framebuffer frame = Drawn(notices);
    int textRows[Notices::kMaxLines] = {};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Color c = frame.ColorAt(x, y);
            if (!Inside(x, y)) {
                ASSERT_EQ(frame.Pixel(x, y), kGrey) << x << ", " << y;
                continue;
            }
            ASSERT_NE(frame.Pixel(x, y), kGrey) << "no backing at " << x << ", " << y;
            // Anything no brighter than the grey counts as backing; only brighter pixels are
            // counted as text.
            if (c.r <= 100) continue;
            // Whole-number division gives the line: a pixel kLineSpacing below the first line's
            // top falls in row 1.
            const int row = (y - Notices::kTop - Notices::kPadding) / Notices::kLineSpacing;
            // Must come before the count, since `row` indexes an array of kMaxLines.
            ASSERT_TRUE(row >= 0 && row < Notices::kMaxLines) << "text at " << x << ", " << y;
            ++textRows[row];
        }
    }
    for (int rowPixels : textRows) EXPECT_GT(rowPixels, 0);
}

}  // namespace
