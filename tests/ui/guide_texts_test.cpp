// The texts and rectangles of what the window says of itself: counts, the recording's bar,
// the key help and the simulated sensor's tag.
#include <gtest/gtest.h>

#include <string>

#include "support/draw_capture.h"
#include "ui/count_text.h"
#include "ui/key_help.h"
#include "ui/recording_bar.h"
#include "ui/simulated_tag.h"
#include "ui/transport_bar.h"

namespace {

// Each table pairs an input with the exact text expected for it, and the rows sit on the edges
// where a comma, a unit or a tenth first appears.
TEST(CountText, NumbersSizesAndSeconds) {
    const struct {
        std::uint64_t number;
        const char* grouped;
    } numbers[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {2366, "2,366"}, {1234567, "1,234,567"}};
    for (const auto& c : numbers) EXPECT_EQ(GroupedNumber(c.number), c.grouped);
    const struct {
        std::uint64_t bytes;
        const char* text;
    } sizes[] = {{0, "0 B"}, {999, "999 B"}, {1000, "1.0 kB"}, {45600, "45.6 kB"},
                 {999949, "999.9 kB"}, {999950, "1.0 MB"}, {2500000000, "2.5 GB"}};
    // Units step by 1000 and one decimal is rounded. 999949 bytes is 999.949 kB and stays "999.9
    // kB", while 999950 would round to 1000.0 kB and so moves up to "1.0 MB".
    for (const auto& c : sizes) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
    // Tenths cut, not rounded, as the replay's clock does.
    const struct {
        std::uint64_t ticks;
        const char* seconds;
    } times[] = {{0, "0.0"}, {5, "0.0"}, {6, "0.1"}, {1326, "22.1"}, {216000, "3600.0"}};
    // Sixty ticks make a second: 1326 / 60 is 22.1. Five ticks are 0.083 s, which rounding would
    // turn into 0.1. Long times stay in seconds, with no minutes split off.
    for (const auto& c : times) EXPECT_EQ(SecondsText(c.ticks), c.seconds) << c.ticks;
}

TEST(RecordingBar, SaysTimeFramesSizeAndNotSavedWithinTheTransportBarsPlace) {
    const RecordingProgress progress{1326, 2366, 45600};
    EXPECT_EQ(RecordingBarText(progress), "00:22.1   2,366 frames   45.6 kB   not saved");
    // The capture has to exist before the bar is drawn, since the checks read the calls it
    // recorded.
    DrawCapture capture;
    DrawRecordingBar(GameX.Draw(), progress, false);
    ASSERT_EQ(capture.Of(DrawCall::Kind::Text).size(), 1u);
    const int textLeft = capture.Of(DrawCall::Kind::Text)[0].x1;
    // Drops the calls of the first drawing, so that index 0 below is the text of the paused one.
    capture.Clear();
    // A frozen picture's "paused" (x 10-66) lies over the bar's left end: the text moves clear of it.
    DrawRecordingBar(GameX.Draw(), progress, true);
    // textLeft - kLeft is the text's usual inset from the bar's edge; when paused it must start
    // further right than that same inset counted from 66.
    EXPECT_GT(capture.Of(DrawCall::Kind::Text)[0].x1, 66 + textLeft - TransportBar::kLeft);
    bool red = false;
    for (const DrawCall& call : capture.Calls()) {
        EXPECT_GE(call.x1, TransportBar::kLeft);
        EXPECT_GE(call.y1, TransportBar::kTop);
        // Only filled rectangles are held to the right and bottom edges; for a text just its
        // starting corner is checked.
        if (call.kind == DrawCall::Kind::FillRect) {
            EXPECT_LE(call.x2, TransportBar::kRight);
            EXPECT_LE(call.y2, TransportBar::kBottom);
            red = red || (call.color.r > 200 && call.color.g < 80);
        }
    }
    EXPECT_TRUE(red) << "no red dot";
}

// Every key the program answers, in its group, and the panel tall enough for its lines.
TEST(KeyHelp, ListsEveryGroupAndFitsItsPanel) {
    std::string titles;
    for (const KeyHelp::Group& group : KeyHelp::Groups()) titles += std::string(group.title) + " ";
    // One comparison of the joined titles checks their number, spelling and order together.
    EXPECT_EQ(titles, "View Graphs Console Recording Replay ");
    DrawCapture capture;
    DrawKeyHelp(GameX.Draw());
    std::string all;
    for (const DrawCall& call : capture.Of(DrawCall::Kind::Text)) {
        all += call.text + "\n";
        // A text line is taken as 15 pixels high and, below, a character as 7 wide.
        EXPECT_LE(call.y1 + 15, KeyHelp::Area().bottom) << call.text;
        EXPECT_LE(call.x1 + static_cast<int>(call.text.size()) * 7, KeyHelp::Area().right) << call.text;
    }
    // The colon in "P:" matters: a bare P would already be found in "Page Down".
    for (const char* key : {"F1", "F12", "P:", "0:", "9:", "1 2 3", "grave", "Start Log", "Save Log", "Run Log",
                            "Reset", "Backspace", "Page Down", "Home / End", "] / [", "G:", "M:", "N / B"}) {
        EXPECT_NE(all.find(key), std::string::npos) << key;
    }
    EXPECT_LE(KeyHelp::Area().bottom, 616) << "above the notices";
}

TEST(SimulatedTag, StandsUnderTheAxesInset) {
    DrawCapture capture;
    DrawSimulatedTag(GameX.Draw());
    const auto texts = capture.Of(DrawCall::Kind::Text);
    // Stops the test here if the count is wrong, because texts[0] is read next.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "SIMULATED SENSOR");
    EXPECT_GE(texts[0].y1, 100);
    // "SIMULATED SENSOR" has 16 characters, so at 7 pixels each it needs 112 pixels left of the
    // edge.
    EXPECT_LE(texts[0].x1 + 16 * 7, SimulatedTag::kArea.right);
}

}  // namespace
