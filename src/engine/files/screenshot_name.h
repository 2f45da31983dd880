#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// A file name for a screenshot taken at `localTime` that is not yet taken in `directory`:
// "tarvane-YYYYMMDD-HHMMSS.png", or with "-2", "-3", ... before ".png" for more shots in
// the same second.
std::string NextScreenshotName(const std::tm& localTime, const std::filesystem::path& directory);
