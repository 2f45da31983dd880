#pragma once

#include <string>

// One program per working folder: an exclusive lock on the folder itself, so that the folder
// gains no file and nothing can rename the lock away. It ends with this object or with the
// program, however that ends.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // false only when another program holds `folder` and this one could write there; `holder`
    // then names it, as "tarvane (PID 1234)" where the system tells. Where nothing can be
    // written there is nothing to guard, and where no lock can be had at all (no read access,
    // a file system without locks), the result is true without a lock.
    bool Take(const std::string& folder, std::string& holder);
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};
