/*
 * Checks how FindDataFile turns a name with backslashes into a path: relative when the file is in
 * the working folder or nowhere, and under the executable's folder when it is found there. The
 * fixture changes the working folder of the whole process, so it has to put it back.
 */
#include "engine/files/data_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the test from an empty folder of its own, and puts a folder beside the executable.
class DataPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        const std::string unique = "tarvane-data-path-" + std::to_string(::getpid());
        workFolder = fs::path(::testing::TempDir()) / unique;
        fs::create_directories(workFolder);
        // Just a name at this point; Touch creates the folder when a test needs it.
        besideExecutable = fs::read_symlink("/proc/self/exe").parent_path() / unique;
        previous = fs::current_path();
        fs::current_path(workFolder);
    }
    void TearDown() override {
        // Leave the folder before it is removed.
        fs::current_path(previous);
        fs::remove_all(workFolder);
        fs::remove_all(besideExecutable);
    }
    static void Touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    fs::path workFolder;
    fs::path besideExecutable;
    fs::path previous;
};

TEST_F(DataPathTest, MissingFileGivesTheConvertedRelativePath) {
    EXPECT_EQ(FindDataFile("Nowhere\\Missing.bmp"), "Nowhere/Missing.bmp");
    EXPECT_EQ(FindDataFile("plain.txt"), "plain.txt");
    EXPECT_EQ(FindDataFile(""), "");
}

TEST_F(DataPathTest, WorkingDirectoryComesFirst) {
    Touch(workFolder / "Images" / "a.bmp");
    Touch(besideExecutable / "Images" / "a.bmp");
    EXPECT_EQ(FindDataFile("Images\\a.bmp"), "Images/a.bmp");
}

TEST_F(DataPathTest, FallsBackToTheExecutablesFolder) {
    // The lookup starts at the executable's own folder, so the name has to begin with the unique
    // subfolder.
    const std::string name = besideExecutable.filename().string() + "\\Images\\b.bmp";
    Touch(besideExecutable / "Images" / "b.bmp");
    EXPECT_EQ(fs::path(FindDataFile(name)), besideExecutable / "Images" / "b.bmp");
}

}  // namespace
