/*
 * Keeps the port chosen last under one key of the settings file. Both functions read the whole
 * file first; RememberPort then changes its own key and writes all the settings back.
 */
#include "app/remembered_port.h"

#include "app/path_text.h"
#include "app/settings_file.h"

const char* const kSimulatedPortName = "simulated";
const char* const kRememberedPortName = "remembered";

namespace {
const char* const kPortKey = "port";
}  // namespace

std::string RememberedPort(std::string& problem) {
    const std::string path = SettingsPath();
    // Having no place for settings is no problem when reading: the result is empty and `problem`
    // stays untouched. RememberPort does report it, since there a choice would be lost.
    if (path.empty()) return {};
    Settings settings;
    std::string reason;
    if (!ReadSettings(path, settings, reason)) {
        problem = PathMessage("Could not read the settings in ", path, ": " + reason + "; starting without them.");
        return {};
    }
    return SettingValue(settings, kPortKey);
}

bool RememberPort(const std::string& port, std::string& problem) {
    const std::string path = SettingsPath();
    if (path.empty()) {
        problem = "Could not remember the port: neither XDG_CONFIG_HOME nor HOME is set.";
        return false;
    }
    Settings settings;
    std::string reason;
    // Other settings written by a later version stay; a file that cannot be read is left alone.
    if (!ReadSettings(path, settings, reason)) {
        problem = PathMessage("Could not remember the port in ", path, ": " + reason);
        return false;
    }
    // Only this key changes; the other settings just read go back as they were.
    SetSetting(settings, kPortKey, port);
    if (WriteSettings(path, settings, reason)) return true;
    problem = PathMessage("Could not remember the port in ", path, ": " + reason);
    return false;
}
