#include "recording/take_rotation.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "analysis/marks.h"

namespace fs = std::filesystem;

std::string KeptTakeName(const std::string& base, int number) { return base + "." + std::to_string(number); }

bool KeepTakeAside(const std::string& base, std::string& reason) {
    // Each rename replaces only a take that was moved on before it, or the oldest.
    for (int number = kKeptTakes - 1; number >= 0; --number) {
        const std::string from = number == 0 ? base : KeptTakeName(base, number);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(from, error))) continue;
        // The take's marks go first, so that a take never stands beside another take's marks.
        if (!MoveMarksWith(from, KeptTakeName(base, number + 1), reason)) return false;
        fs::rename(from, KeptTakeName(base, number + 1), error);
        if (error) {
            reason = error.message();
            // The marks go back beside their take: the next rotation would take them for a stale copy.
            std::string ignored;
            MoveMarksWith(KeptTakeName(base, number + 1), from, ignored);
            return false;
        }
    }
    return true;
}

// Counted a block at a time: a take of many hours is hundreds of megabytes.
std::uint64_t RecordedLines(const std::string& path) {
    // A device (a link to /dev/full, say) is no take, and may never end.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return 0;
    std::array<char, 1 << 16> block;
    std::uint64_t lines = 0;
    std::size_t lineLength = 0;  // of the line being counted, without a CR before its newline
    bool carriageReturn = false;
    for (;;) {
        const std::size_t count = std::fread(block.data(), 1, block.size(), file.get());
        for (std::size_t at = 0; at < count;) {
            const void* found = std::memchr(block.data() + at, '\n', count - at);
            const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - block.data())
                                          : count;
            if (end > at) {
                carriageReturn = block[end - 1] == '\r';
                lineLength += end - at;
            }
            if (!found) break;
            // An empty line, or one of only a CR, ends the data.
            if (lineLength == 0 || (lineLength == 1 && carriageReturn)) return lines;
            ++lines;
            lineLength = 0;
            carriageReturn = false;
            at = end + 1;
        }
        if (count < block.size()) break;
    }
    return lines + (lineLength > 0 ? 1 : 0);
}
