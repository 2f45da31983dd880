// The settings file: where it is, what its text means, reading and writing it.
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.h"
#include "support/scoped_variable.h"

namespace {

// A null entry stands for a variable that is not set. An empty or relative XDG_CONFIG_HOME counts
// the same as none and falls back to HOME; with neither variable there is no place for the file,
// and the path is empty.
TEST(SettingsFile, LivesUnderXdgConfigHomeOrElseTheHomeFoldersConfig) {
    const struct {
        const char* configHome;
        const char* home;
        std::string path;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/tarvane/tarvane.conf"},
        {nullptr, "/home/u", "/home/u/.config/tarvane/tarvane.conf"},
        {"", "/home/u", "/home/u/.config/tarvane/tarvane.conf"},
        {"relative/cfg", "/home/u", "/home/u/.config/tarvane/tarvane.conf"},  // not absolute: ignored
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        const ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(SettingsPath(), c.path) << (c.configHome ? c.configHome : "(unset)");
    }
}

// A line is split at its first equals sign, so "path=a=b" keeps "a=b" as the value. Blanks and the
// carriage return around key and value are dropped. When a key comes twice the later value wins
// but the entry keeps its first place, so "port" still stands before "path".
TEST(SettingsFile, TakesKeyValueLinesAndLeavesOutTheRest) {
    const Settings settings = ParseSettings(
        "# chosen in the window\n"
        "  port = /dev/serial/by-id/usb-FTDI_x-if00-port0  \r\n"
        "\n"
        "no equals sign here\n"
        "=no key\n"
        "path=a=b\n"
        "port=/dev/ttyUSB1\n"
        "last=without newline");
    EXPECT_EQ(settings, (Settings{{"port", "/dev/ttyUSB1"}, {"path", "a=b"}, {"last", "without newline"}}));
    EXPECT_EQ(SettingValue(settings, "port"), "/dev/ttyUSB1");
    EXPECT_EQ(SettingValue(settings, "missing"), "");
    // What SettingsText writes must parse back to the same entries in the same order.
    EXPECT_EQ(ParseSettings(SettingsText(settings)), settings);
}

// A missing file is a success that empties the settings passed in, so the "old" entry must be
// gone. Setting "port" a second time replaces its value in place, ahead of "other". Neither folder
// in the path exists before the write.
TEST(SettingsFile, AMissingFileHoldsNothingAndWritingMakesItsFolder) {
    TempDir dir;
    const std::string path = dir.File("config/tarvane/tarvane.conf");
    Settings settings{{"old", "x"}};
    std::string reason;
    ASSERT_TRUE(ReadSettings(path, settings, reason)) << reason;
    EXPECT_TRUE(settings.empty());
    SetSetting(settings, "port", "/dev/ttyUSB0");
    SetSetting(settings, "other", "kept");
    SetSetting(settings, "port", "simulated");
    ASSERT_TRUE(WriteSettings(path, settings, reason)) << reason;
    EXPECT_EQ(ReadWholeFile(path), "port=simulated\nother=kept\n");
    Settings back;
    ASSERT_TRUE(ReadSettings(path, back, reason)) << reason;
    EXPECT_EQ(back, settings);
}

TEST(SettingsFile, WhatCannotBeReadOrWrittenSaysWhy) {
    TempDir dir;
    std::string reason;
    Settings settings;
    EXPECT_FALSE(ReadSettings(dir.Path(), settings, reason));
    EXPECT_EQ(reason, "Is a directory");
    // A file of 102,400 bytes is refused for its size, although it would otherwise be nothing but
    // one long comment.
    WriteWholeFile(dir.File("huge.conf"), std::string(100 * 1024, '#'));
    EXPECT_FALSE(ReadSettings(dir.File("huge.conf"), settings, reason));
    EXPECT_EQ(reason, "larger than a settings file can be");

    WriteWholeFile(dir.File("taken"), "a file where the folder would be");
    EXPECT_FALSE(WriteSettings(dir.File("taken/tarvane.conf"), {{"port", "x"}}, reason));
    EXPECT_FALSE(reason.empty());
    // Written out, such a value would be read back as two lines, so it is refused before the file
    // is created.
    EXPECT_FALSE(WriteSettings(dir.File("ok.conf"), {{"port", "two\nlines"}}, reason));
    EXPECT_EQ(reason, "a value holds a line break");
    EXPECT_FALSE(std::filesystem::exists(dir.File("ok.conf")));
}

}  // namespace
