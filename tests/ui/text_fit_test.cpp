// Texts cut to the room laid over the view gives them.
#include "ui/text_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(CutToFit, KeepsWhatFitsAndEndsACutTextInAnEllipsis) {
    struct Case {
        const char* text;
        std::size_t room;
        const char* cut;
    };
    const Case cases[] = {{"take 3.txt", 10, "take 3.txt"}, {"take 3.txt", 9, "take 3..."}, {"take 3.txt", 4, "t..."},
                          {"take 3.txt", 3, "tak"},         {"take 3.txt", 0, ""},          {"", 0, ""}};
    for (const Case& c : cases) EXPECT_EQ(CutToFit(c.text, c.room), c.cut) << c.text << " in " << c.room;
}

// 7.7 pixels a character, none in a width below zero (a name pushed past the bar's end).
TEST(CharactersIn, CountsWholeCharactersOfTheConsolesWidth) {
    EXPECT_EQ(CharactersIn(77), 10u);
    EXPECT_EQ(CharactersIn(76), 9u);
    EXPECT_EQ(CharactersIn(0), 0u);
    EXPECT_EQ(CharactersIn(-20), 0u);
}

}  // namespace
