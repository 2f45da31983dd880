/*
 * Finds, reads and writes the settings file, with the settings held as an ordered list of pairs.
 * ReadSettings loads the text and ParseSettings splits it into pairs through SetSetting, which
 * keeps keys unique; WriteSettings goes the other way through SettingsText. Comment lines are not
 * part of the list, so they do not survive a read followed by a write.
 */
#include "app/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/files/file_beside.h"

namespace {

// Far more than the few lines the program writes; a larger file is no settings file.
constexpr std::size_t kMaxSize = 64 * 1024;

// "\r" is cut too, so files with Windows line ends read the same. Text of blanks alone gives an
// empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer; an unset variable and an empty one come
    // out the same.
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::string SettingsPath() {
    // XDG base directories must be absolute paths; a relative one is ignored.
    const std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome.front() == '/') return configHome + "/tarvane/tarvane.conf";
    const std::string home = EnvironmentValue("HOME");
    if (home.empty()) return {};
    return home + "/.config/tarvane/tarvane.conf";
}

Settings ParseSettings(std::string_view text) {
    Settings settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The line is cut off before it is looked at, so each `continue` below still moves on. A
        // last line without "\n" takes all that is left. `line` stays valid, as only the view
        // moves and not the characters.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Only the first "=" divides, so "port=a=b" gives the key "port" and the value "a=b".
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        if (!key.empty()) SetSetting(settings, std::string(key), std::string(Trimmed(line.substr(equals + 1))));
    }
    return settings;
}

std::string SettingsText(const Settings& settings) {
    std::string text;
    for (const auto& [key, value] : settings) text += key + "=" + value + "\n";
    return text;
}

std::string SettingValue(const Settings& settings, const std::string& key) {
    for (const auto& [name, value] : settings) {
        if (name == key) return value;
    }
    return {};
}

void SetSetting(Settings& settings, const std::string& key, const std::string& value) {
    // A known key is changed in place and keeps its position: the lines a=1, b=2, a=3 end as a=3,
    // b=2.
    for (auto& [name, old] : settings) {
        if (name == key) {
            old = value;
            return;
        }
    }
    settings.emplace_back(key, value);
}

bool ReadSettings(const std::string& path, Settings& settings, std::string& reason) {
    settings.clear();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        // A missing file is the normal first start: true with empty settings, so that a caller can
        // go on to write one.
        if (errno == ENOENT) return true;
        reason = std::strerror(errno);
        return false;
    }
    // One byte more than allowed is asked for: if 65537 bytes arrive, the file is too large, and
    // the rest need not be read.
    std::string text(kMaxSize + 1, '\0');
    const std::size_t size = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    // errno is kept before fclose, which may change it.
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        reason = std::strerror(readError);
        return false;
    }
    if (size > kMaxSize) {
        reason = "larger than a settings file can be";
        return false;
    }
    text.resize(size);
    settings = ParseSettings(text);
    return true;
}

bool WriteSettings(const std::string& path, const Settings& settings, std::string& reason) {
    for (const auto& [key, value] : settings) {
        // A line break would split the pair in two when read back. The check runs before the
        // folder is made, so a refusal leaves the disk untouched.
        if ((key + value).find_first_of("\n\r") != std::string::npos) {
            reason = "a value holds a line break";
            return false;
        }
    }
    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        reason = error.message();
        return false;
    }
    return WriteIntoPlace(path, SettingsText(settings), reason);
}
