// scripts/test-as-user.sh, started as root, lends a build to a normal user. What it opens for
// that user on the way to the sources and the build, it closes again afterwards.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUser[] = "tarvane-ci";

mode_t ModeOf(const std::string& path) {
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

uid_t OwnerOf(const std::string& path) {
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 ? facts.st_uid : static_cast<uid_t>(-1);
}

struct Layout {
    const char* name;
    const char* tree;   // the stand-in source tree, under the temporary folder
    const char* build;  // its build, under the temporary folder
};

// The layout's folders that only their owner may pass.
std::vector<std::string> ClosedFolders(const TempDir& dir) {
    std::vector<std::string> closed{dir.Path()};
    for (const char* name : {"closed", "closed/tree"}) {
        if (fs::exists(dir.File(name))) closed.push_back(dir.File(name));
    }
    return closed;
}

class DesktopUserRun : public testing::TestWithParam<Layout> {};

TEST_P(DesktopUserRun, ReachesTheBuildAndLeavesEveryFolderAsItWas) {
    if (geteuid() != 0 || getpwnam(kUser) == nullptr) GTEST_SKIP() << "needs root and the user " << kUser;
    TempDir dir;  // only its owner may pass, as /root
    const std::string tree = dir.File(GetParam().tree);
    const std::string build = dir.File(GetParam().build);
    fs::create_directories(tree + "/scripts");
    fs::create_directories(build);
    const std::string script = tree + "/scripts/test-as-user.sh";
    fs::copy_file(std::string(TARVANE_SOURCE_DIR) + "/scripts/test-as-user.sh", script);
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    WriteWholeFile(build + "/CTestTestfile.cmake", "add_test(reachable /bin/true)\n");
    for (const std::string& folder : ClosedFolders(dir)) ASSERT_EQ(chmod(folder.c_str(), 0700), 0) << folder;

    const ProcessResult run = RunProcess(script, {build}, dir.Path(), 60.0);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    for (const std::string& folder : ClosedFolders(dir)) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    EXPECT_EQ(OwnerOf(build + "/CTestTestfile.cmake"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DesktopUserRun,
                         testing::Values(Layout{"BuildInTheTree", "closed/tree", "closed/tree/build"},
                                         Layout{"BuildElsewhere", "open", "closed/build"}),
                         [](const testing::TestParamInfo<Layout>& param) { return std::string(param.param.name); });

}  // namespace
