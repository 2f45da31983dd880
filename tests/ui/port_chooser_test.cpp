// The port list of the window on a fixed list of entries, driven by keys and clicks.
#include "ui/port_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/draw_capture.h"
#include "support/program_tick.h"

namespace {

std::vector<PortChooserEntry> Entries(int count) {
    std::vector<PortChooserEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({"/dev/ttyS" + std::to_string(i), "serial port"});
    return entries;
}

// The middle of the shown row `row`.
int RowY(int row) { return PortChooser::kTop + PortChooser::kHeaderHeight + row * PortChooser::kEntryHeight + 10; }

TEST(PortChooser, KeysMoveWithinTheListAndEnterChooses) {
    struct Case {
        std::size_t opensOn;
        std::vector<int> keys;
        std::size_t chosen;
    };
    const Case cases[] = {
        {0, {KeyCode::Down, KeyCode::Down}, 2},
        {2, {KeyCode::Up}, 1},
        {0, {KeyCode::Up}, 0},                          // nothing above the first
        {3, {KeyCode::Down, KeyCode::Down}, 4},         // nor below the last
        {1, {KeyCode::End}, 4},
        {3, {KeyCode::Home, KeyCode::Down}, 1},
        {9, {}, 0},                                     // an entry that is not there: the first
    };
    for (const Case& c : cases) {
        PortChooser chooser;
        chooser.Open(Entries(5), c.opensOn);
        for (int key : c.keys) EXPECT_EQ(chooser.Take(Keys({key})), PortChooser::Answer::None);
        EXPECT_TRUE(chooser.IsOpen());
        EXPECT_EQ(chooser.Take(Keys({KeyCode::Enter})), PortChooser::Answer::Chosen);
        EXPECT_FALSE(chooser.IsOpen());
        EXPECT_EQ(chooser.Selected(), c.chosen) << "opened on " << c.opensOn;
    }
}

TEST(PortChooser, POrEscapeClosesWithoutAChoice) {
    for (int key : {KeyCode::P, KeyCode::Escape}) {
        PortChooser chooser;
        chooser.Open(Entries(3), 1);
        EXPECT_EQ(chooser.Take(Keys({key})), PortChooser::Answer::Closed);
        EXPECT_FALSE(chooser.IsOpen());
        EXPECT_EQ(chooser.Take(Keys({KeyCode::Enter})), PortChooser::Answer::None) << "closed, it takes nothing";
    }
}

TEST(PortChooser, APressOnAnEntryChoosesItAndOneHeldFromBeforeDoesNot) {
    PortChooser chooser;
    chooser.Take(LeftButton(true, 100, RowY(2)));  // held down while the list was closed
    chooser.Open(Entries(4), 0);
    EXPECT_EQ(chooser.Take(LeftButton(true, 100, RowY(2))), PortChooser::Answer::None);
    EXPECT_EQ(chooser.Take(LeftButton(false, 100, RowY(2))), PortChooser::Answer::None);
    EXPECT_EQ(chooser.Take(LeftButton(true, 100, RowY(9))), PortChooser::Answer::None) << "below the list";
    EXPECT_EQ(chooser.Take(LeftButton(false, 100, RowY(3))), PortChooser::Answer::None);
    EXPECT_EQ(chooser.Take(LeftButton(true, 100, RowY(3))), PortChooser::Answer::Chosen);
    EXPECT_EQ(chooser.Selected(), 3u);
}

// More entries than show: the list scrolls so that the chosen one stays in sight, and a click
// lands on the entry drawn there.
TEST(PortChooser, ALongListScrollsWithTheChoice) {
    PortChooser chooser;
    chooser.Open(Entries(PortChooser::kVisible + 5), 0);
    chooser.Take(Keys({KeyCode::End}));
    EXPECT_EQ(chooser.EntryAt(100, RowY(PortChooser::kVisible - 1)), std::size_t{PortChooser::kVisible + 4});
    EXPECT_EQ(chooser.EntryAt(100, RowY(0)), 5u);
    chooser.Take(Keys({KeyCode::Home}));
    EXPECT_EQ(chooser.EntryAt(100, RowY(0)), 0u);
    EXPECT_EQ(chooser.Area().bottom, PortChooser::kTop + PortChooser::kHeaderHeight +
                                    PortChooser::kVisible * PortChooser::kEntryHeight + 4);

    DrawCapture capture;
    chooser.Draw(GameX.Draw());
    std::vector<std::string> titles;
    for (const DrawCall& call : capture.Of(DrawCall::Kind::Text)) {
        if (call.text.starts_with("/dev/")) titles.push_back(call.text);
    }
    ASSERT_EQ(titles.size(), std::size_t{PortChooser::kVisible});
    EXPECT_EQ(titles.front(), "/dev/ttyS0");
    // Within its rectangle, so that it can be redrawn alone; a text line is 15 pixels high.
    for (const DrawCall& call : capture.Calls()) {
        EXPECT_GE(call.x1, PortChooser::kLeft);
        EXPECT_GE(call.y1, PortChooser::kTop);
        const int bottom = call.kind == DrawCall::Kind::Text ? call.y1 + 15 : call.y2;
        EXPECT_LE(bottom, chooser.Area().bottom) << "drawn below its rectangle: " << call.text;
    }
}

}  // namespace
