#pragma once

#include <gtest/gtest.h>

#include "engine/platform/headless_platform.h"
#include "support/process.h"

// The program's start-up, once for a test program that drives it in process, in a directory
// of its own. Each such test program registers one with testing::AddGlobalTestEnvironment.
class ProgramEnvironment : public testing::Environment {
public:
    void SetUp() override;

private:
    TempDir dir;
    HeadlessPlatform platform;
};
