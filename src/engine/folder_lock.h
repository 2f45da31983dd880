#pragma once

#include <string>

// One program per working folder: an exclusive lock on the folder itself, so that the folder
// gains no file and nothing can rename the lock away. Released when this goes (or the
// program ends, however it ends).
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // false only when another program holds `folder`; `holder` then names it, as
    // "tarvane (PID 1234)" where the system tells. A folder that cannot be locked at all
    // (no read access, a file system without locks) gives true without a lock.
    bool Take(const std::string& folder, std::string& holder);
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};
