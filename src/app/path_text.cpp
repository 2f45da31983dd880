#include "app/path_text.h"

std::string PathText(const std::string& path) {
    constexpr std::size_t kKeptEachEnd = 200;
    if (path.size() <= 2 * kKeptEachEnd + 3) return path;
    return path.substr(0, kKeptEachEnd) + "..." + path.substr(path.size() - kKeptEachEnd);
}
