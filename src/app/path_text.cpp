#include "app/path_text.h"

std::string PathText(const std::string& path) {
    if (path.size() <= kWholePathLength) return path;
    constexpr std::size_t kKept = kWholePathLength / 2;
    return path.substr(0, kKept) + "..." + path.substr(path.size() - kKept);
}
