#pragma once

#include <optional>

struct stat;

// The process that holds a lock on the file with this device and inode, as the kernel's list
// of locks shows it; nothing when none is found.
std::optional<long> LockHolder(const struct stat& file);
