/*
 * Asks the file system about paths: FileFactsOf takes a snapshot with stat, and SameFile compares
 * where two names lead.
 */
#include "engine/files/file_facts.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

FileFacts FileFactsOf(const std::string& path) {
    struct stat info {};
    FileFacts facts;
    // stat follows links, so the facts are those of the file a link ends at.
    if (stat(path.c_str(), &info) != 0) return facts;
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.device = static_cast<std::uint64_t>(info.st_dev);
    facts.inode = static_cast<std::uint64_t>(info.st_ino);
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return facts;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    // equivalent needs existing files; weakly_canonical resolves the part of a path that exists
    // and keeps the rest, so names of files not made yet can be compared too.
    const std::filesystem::path whereA = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const std::filesystem::path whereB = std::filesystem::weakly_canonical(b, error);
    return !error && whereA == whereB;
}
