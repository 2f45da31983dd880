#pragma once

#include <cstddef>
#include <string>

#include "support/process.h"

// A tmpfs of a few pages mounted on a fresh folder, for the faults of a full or read-only
// disk. Only root can mount one; elsewhere Mounted() is false and Why() says so, for a skip.
class SmallDisk {
public:
    // `files` limits how many files it takes besides its root folder (0: no limit).
    SmallDisk(std::size_t bytes, int files = 0);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& Why() const { return why; }
    const std::string& Path() const { return folder.Path(); }
    std::string File(const std::string& name) const { return folder.File(name); }
    // From now on nothing on it can be changed, by root either.
    bool MakeReadOnly();

private:
    TempDir folder;
    std::string options;
    bool mounted = false;
    std::string why;
};
