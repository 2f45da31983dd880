/*
 * Runs ExpandHome over a table of paths and home folders, where nullopt stands for a tilde with no
 * home to replace it and a string for the path to use.
 */
#include "app/work_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkFolder, ExpandsOnlyALeadingTildeOfTheUser) {
    struct Case {
        const char* path;
        const char* home;
        std::optional<std::string> expanded;
    };
    const Case cases[] = {
        {"~", "/home/ann", "/home/ann"},
        {"~/Tarvane", "/home/ann", "/home/ann/Tarvane"},
        {"~/", "/home/ann", "/home/ann/"},
        {"~/Tarvane", "", std::nullopt},        // no home to stand for
        {"~bob/Tarvane", "/home/ann", "~bob/Tarvane"},  // another user's: left as written
        {"data/~/x", "/home/ann", "data/~/x"},
        {"/srv/lab", "", "/srv/lab"},
        {"runs", "/home/ann", "runs"},
    };
    // All rows share this one assertion, so a mismatch prints the path it came from.
    for (const Case& c : cases) EXPECT_EQ(ExpandHome(c.path, c.home), c.expanded) << c.path;
}

}  // namespace
