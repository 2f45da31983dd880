#include "engine/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/process.h"

namespace {

TEST(FolderLock, HeldByOneOnlyWhoIsNamedUntilItLetsGo) {
    TempDir dir;
    std::string holder;
    auto first = std::make_unique<FolderLock>();
    ASSERT_TRUE(first->Take(dir.Path(), holder));
    EXPECT_TRUE(first->Held());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the lock adds no file";

    FolderLock second;
    EXPECT_FALSE(second.Take(dir.Path(), holder));
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(holder, "engine_tests (PID " + std::to_string(getpid()) + ")");

    FolderLock elsewhere;
    TempDir otherDir;
    EXPECT_TRUE(elsewhere.Take(otherDir.Path(), holder)) << "another folder is another lock";

    first.reset();
    EXPECT_TRUE(second.Take(dir.Path(), holder));
    EXPECT_TRUE(second.Held());
}

TEST(FolderLock, AFolderThatCannotBeOpenedRunsOnWithoutALock) {
    TempDir dir;
    FolderLock lock;
    std::string holder;
    EXPECT_TRUE(lock.Take(dir.File("missing"), holder));
    EXPECT_FALSE(lock.Held());
}

}  // namespace
