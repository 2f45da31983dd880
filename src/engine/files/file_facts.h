#pragma once

#include <cstdint>
#include <string>

// What the system says of a file now: which file a name leads to (device and inode), its size
// and when it was last written. `exists` false when the name leads nowhere.
struct FileFacts {
    bool exists = false;
    bool regular = false;  // a plain file, not a FIFO or a device
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool SameFileAs(const FileFacts& other) const { return device == other.device && inode == other.inode; }
};

FileFacts FileFactsOf(const std::string& path);

// Whether `a` and `b` name one file, also one not made yet: then their paths end at the same place.
bool SameFile(const std::string& a, const std::string& b);
