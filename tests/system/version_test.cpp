// Every program names itself and the one project version, and stops there.
#include <gtest/gtest.h>

#include "support/process.h"

namespace {

TEST(Version, EveryProgramPrintsTheProjectVersion) {
    TempDir dir;
    for (const std::string program : {"tarvane", "tarvane-export", "tarvane-sensor-sim"}) {
        const ProcessResult run = RunProcess(BuildProgram(program), {"--version"}, dir.Path(), 10);
        EXPECT_EQ(run.exitStatus, 0) << program << ": " << run.output;
        EXPECT_EQ(run.output, program + " " TARVANE_VERSION "\n");
    }
}

}  // namespace
