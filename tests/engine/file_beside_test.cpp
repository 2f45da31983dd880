/*
 * Checks CopyIntoPlace on real files: the target gets the whole source, an existing target keeps
 * its permissions, a link is followed, and a failure returns false with a reason. Counting the
 * folder's entries afterwards shows whether a temporary file stayed behind.
 */
#include "engine/files/file_beside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

class CopyIntoPlaceTest : public testing::Test {
protected:
    void SetUp() override { WriteWholeFile(source, "new\n"); }

    // Nothing but the named files is left in the folder: no temporary file stays behind.
    void ExpectOnlyFiles(std::size_t count) const {
        // Counts direct entries, subfolders and links included.
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator())),
                  count);
    }

    // Declared before `source`, whose initializer calls it.
    TempDir dir;
    std::string source = dir.File("working.txt");
    std::string reason;
};

TEST_F(CopyIntoPlaceTest, ANewFileOrAReplacedOneGetsTheWholeCopy) {
    const std::string target = dir.File("saved.txt");
    ASSERT_TRUE(CopyIntoPlace(source, target, reason)) << reason;
    EXPECT_EQ(ReadWholeFile(target), "new\n");

    // Longer than the new text, so an old tail left in place would show.
    WriteWholeFile(target, "older and longer\n");
    // Mode 0640, set on the old file, must still be there after the copy.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(CopyIntoPlace(source, target, reason)) << reason;
    EXPECT_EQ(ReadWholeFile(target), "new\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ExpectOnlyFiles(2);
}

TEST_F(CopyIntoPlaceTest, ThroughALinkTheLinkedFileIsReplaced) {
    const std::string linked = dir.File("linked.txt");
    WriteWholeFile(linked, "old\n");
    fs::create_symlink(linked, dir.File("link.txt"));
    ASSERT_TRUE(CopyIntoPlace(source, dir.File("link.txt"), reason)) << reason;
    // Renaming a new file onto the link's own path would have turned the link into a plain file.
    EXPECT_TRUE(fs::is_symlink(dir.File("link.txt")));
    EXPECT_EQ(ReadWholeFile(linked), "new\n");
    // The source, the linked file and the link.
    ExpectOnlyFiles(3);
}

TEST_F(CopyIntoPlaceTest, FailuresLeaveTheTargetAndSayWhy) {
    fs::create_directory(dir.File("folder"));
    struct Case {
        std::string source;
        std::string target;
        std::string reason;
    };
    const Case cases[] = {
        {source, dir.File("folder"), "Is a directory"},
        {source, "/dev/null", "not a regular file"},
        {source, dir.File("missing/saved.txt"), "No such file or directory"},
        {dir.File("no-source.txt"), dir.File("saved.txt"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CopyIntoPlace(c.source, c.target, reason)) << c.target;
        // `reason` is shared by the cases, so each failure has to overwrite the text before it.
        EXPECT_EQ(reason, c.reason) << c.target;
    }
    EXPECT_TRUE(fs::is_empty(dir.File("folder")));
    // The source and the folder: neither saved.txt nor the folder `missing` was created.
    ExpectOnlyFiles(2);
}

}  // namespace
