#include "engine/files/process_facts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Lines of /proc/locks read "1: FLOCK  ADVISORY  WRITE 1234 08:02:5678 0 EOF": the file
// system's device in hex, then the inode. A waiting lock's line has "->" after the number
// and holds nothing; open file description locks belong to no process and show -1.
std::optional<long> LockHolder(const struct stat& file) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> where) || kind == "->") continue;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3) continue;
        if (pid > 0 && makedev(major, minor) == file.st_dev && inode == file.st_ino) return pid;
    }
    return std::nullopt;
}

std::string ProgramName(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}
