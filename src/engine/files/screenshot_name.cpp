/*
 * Builds a screenshot's file name from the local time and counts up until the directory has no
 * such file.
 */
#include "engine/files/screenshot_name.h"

#include <system_error>

std::string NextScreenshotName(const std::tm& localTime, const std::filesystem::path& directory) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
    const std::string stem = std::string("tarvane-") + stamp;
    std::string name = stem + ".png";
    std::error_code error;
    // Nothing is created here, so the name stays free only until someone takes it.
    for (int number = 2; std::filesystem::exists(directory / name, error); ++number) {
        name = stem + "-" + std::to_string(number) + ".png";
    }
    return name;
}
