#pragma once

#include <optional>
#include <string>

struct stat;

// What the system tells of other processes, for saying who holds a file.

// The process that holds a lock on the file with this device and inode, as the kernel's list
// of locks shows it; nothing when none is found.
std::optional<long> LockHolder(const struct stat& file);

// The program's name as /proc gives it; empty when it cannot be read.
std::string ProgramName(long pid);
