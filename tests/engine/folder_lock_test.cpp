/*
 * Checks that a folder's lock has one holder at a time, even between two objects in one process,
 * and that a refused taker is told the holder's program name and process id. Take returns true
 * both when the lock is held and when no lock can be made there, so Held is what tells the two
 * apart.
 */
#include "engine/files/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "support/process.h"

namespace {

TEST(FolderLock, HeldByOneOnlyWhoIsNamedUntilItLetsGo) {
    TempDir dir;
    std::string holder;
    auto first = std::make_unique<FolderLock>();
    ASSERT_TRUE(first->Take(dir.Path(), holder));
    EXPECT_TRUE(first->Held());

    FolderLock second;
    EXPECT_FALSE(second.Take(dir.Path(), holder));
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(holder, "engine_tests (PID " + std::to_string(getpid()) + ")");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "neither the lock nor the refusal leaves a file";

    FolderLock elsewhere;
    TempDir otherDir;
    EXPECT_TRUE(elsewhere.Take(otherDir.Path(), holder)) << "another folder is another lock";

    // Destroying the holder releases the lock, so the same object that was refused above can now
    // take it.
    first.reset();
    EXPECT_TRUE(second.Take(dir.Path(), holder));
    EXPECT_TRUE(second.Held());
}

// Where no file can be made (/proc, whoever runs this) a second program has nothing to spoil.
TEST(FolderLock, WhereNothingCanBeWrittenASecondRunsOnWithoutALock) {
    FolderLock first;
    std::string holder;
    ASSERT_TRUE(first.Take("/proc", holder));
    FolderLock second;
    EXPECT_TRUE(second.Take("/proc", holder));
    EXPECT_FALSE(second.Held());
    TempDir dir;
    EXPECT_TRUE(second.Take(dir.File("missing"), holder));
    EXPECT_FALSE(second.Held());
}

}  // namespace
