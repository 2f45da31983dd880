#include "app/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whole while the message fits a console line (8,023 characters); beyond, the path's middle
// gives way, the reason after it kept.
TEST(PathMessage, ShortensThePathOnlyWhenTheMessageWouldNotFitALine) {
    const std::string before = "Could not open ";
    const std::string after = ": File name too long";
    for (const std::size_t length : {std::size_t{10}, std::size_t{404}, std::size_t{7000},
                                     8023 - before.size() - after.size()}) {
        const std::string path(length, 'p');
        EXPECT_EQ(PathMessage(before, path, after), before + path + after) << length;
    }
    const std::string path = std::string(5000, 'a') + std::string(5000, 'z');
    const std::string message = PathMessage(before, path, after);
    EXPECT_EQ(message.size(), 8023u);
    EXPECT_TRUE(message.starts_with(before + "aaaa")) << message.substr(0, 40);
    EXPECT_TRUE(message.ends_with("zzzz" + after));
    EXPECT_NE(message.find("a...z"), std::string::npos);
}

}  // namespace
