#include "engine/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/files/process_facts.h"

namespace {

std::string Describe(long pid) {
    if (pid <= 0) return "another program";
    const std::string name = ProgramName(pid);
    const std::string id = "PID " + std::to_string(pid);
    return name.empty() ? "a program (" + id + ")" : name + " (" + id + ")";
}

// Whether a file can be made in `folder`, tried with a name of this process's own that goes
// again at once: permission bits do not tell for root, nor for file systems such as /proc.
bool TakesFiles(const std::string& folder) {
    const std::string probe = folder + "/.tarvane-probe-" + std::to_string(::getpid());
    const int probeFd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (probeFd < 0) return errno == EEXIST;
    ::close(probeFd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd);
}

bool FolderLock::Take(const std::string& folder, std::string& holder) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return true;
    if (::flock(folderFd, LOCK_EX | LOCK_NB) == 0) {
        if (fd >= 0) ::close(fd);
        fd = folderFd;
        return true;
    }
    const bool heldElsewhere = errno == EWOULDBLOCK;
    struct stat info {};
    const bool known = heldElsewhere && ::fstat(folderFd, &info) == 0;
    ::close(folderFd);
    if (!heldElsewhere || !TakesFiles(folder)) return true;
    holder = Describe(known ? LockHolder(info).value_or(0) : 0);
    return false;
}
