#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The program's settings: a small text of "key=value" lines in
// $XDG_CONFIG_HOME/tarvane/tarvane.conf, or ~/.config/tarvane/tarvane.conf when that is unset.
using Settings = std::vector<std::pair<std::string, std::string>>;

// Empty when neither XDG_CONFIG_HOME nor HOME says where it would be.
std::string SettingsPath();

// The lines "key=value" in order, spaces around both cut; blank lines, lines starting with '#'
// and lines without '=' or with no key are left out. A key given twice keeps its last value.
Settings ParseSettings(std::string_view text);
std::string SettingsText(const Settings& settings);
// The value of `key`, empty when it has none.
std::string SettingValue(const Settings& settings, const std::string& key);
void SetSetting(Settings& settings, const std::string& key, const std::string& value);

// A file that is not there holds no settings; false, with the reason in words, when it is there
// and cannot be read (or is too large for a settings file).
bool ReadSettings(const std::string& path, Settings& settings, std::string& reason);
// Writes the whole file in place of the old one, making its folder when missing; false with
// the reason in words. A value that would break the file's lines is refused.
bool WriteSettings(const std::string& path, const Settings& settings, std::string& reason);
