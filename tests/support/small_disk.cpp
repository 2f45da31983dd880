/*
 * Mounts a tmpfs with a size limit over a temporary folder; the destructor unmounts it before the
 * folder member removes the directory beneath.
 */
#include "support/small_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SmallDisk::SmallDisk(std::size_t bytes, int files)
    : options("size=" + std::to_string(bytes) + (files > 0 ? ",nr_inodes=" + std::to_string(files + 1) : "")) {
    if (geteuid() != 0) {
        why = "only root can mount the small disk this test needs";
        return;
    }
    mounted = mount("tarvane-test", folder.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted) why = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // A lazy unmount detaches the folder even while a file on it is still open.
    if (mounted) umount2(folder.Path().c_str(), MNT_DETACH);
}

bool SmallDisk::MakeReadOnly() {
    return mounted &&
           mount("tarvane-test", folder.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}
