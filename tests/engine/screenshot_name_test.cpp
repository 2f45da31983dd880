/*
 * Builds names from a fixed time of day, with empty files taking up names as earlier shots would:
 * the first shot carries no number, and the next ones start at -2.
 */
#include "engine/files/screenshot_name.h"

#include <gtest/gtest.h>

#include "support/process.h"

namespace {

TEST(ScreenshotName, StampsTheLocalTimeAndNumbersShotsOfTheSameSecond) {
    TempDir dir;
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and prints as 03.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 7;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    EXPECT_EQ(NextScreenshotName(time, dir.Path()), "tarvane-20240307-090503.png");
    WriteWholeFile(dir.File("tarvane-20240307-090503.png"), "");
    EXPECT_EQ(NextScreenshotName(time, dir.Path()), "tarvane-20240307-090503-2.png");
    WriteWholeFile(dir.File("tarvane-20240307-090503-2.png"), "");
    EXPECT_EQ(NextScreenshotName(time, dir.Path()), "tarvane-20240307-090503-3.png");
}

}  // namespace
