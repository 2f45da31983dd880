#include "engine/files/file_facts.h"

#include <sys/stat.h>

FileFacts FileFactsOf(const std::string& path) {
    struct stat info {};
    FileFacts facts;
    if (stat(path.c_str(), &info) != 0) return facts;
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.device = static_cast<std::uint64_t>(info.st_dev);
    facts.inode = static_cast<std::uint64_t>(info.st_ino);
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return facts;
}
