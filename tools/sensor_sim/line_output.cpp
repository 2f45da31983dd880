/*
 * Opens the line that frames go out on, a new pseudo-terminal or an existing character device, and
 * writes to it without blocking. Both ways of opening store the descriptor and path only after
 * every step has succeeded, so a failed open leaves nothing for the destructor to close. Sending
 * needs a successful open first; on a pseudo-terminal it polls for a hang-up before writing, on a
 * device it writes at once. Write errors are sorted into a dropped frame, a departed reader or a
 * real failure.
 */
#include "line_output.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "sensor/serial_port.h"

namespace {

std::string ErrorText(const std::string& what, int errorCode) {
    return what + ": " + std::strerror(errorCode);
}

const char* KindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device";
    return "not a character device";
}

}  // namespace

std::string RefusalOfDevice(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a serial device is judged by the device it leads
    // to.
    if (stat(path.c_str(), &info) != 0) return ErrorText("--device " + path, errno);
    if (S_ISCHR(info.st_mode)) return {};
    return "--device wants a serial line or terminal (a character device); " + path + " is " +
           KindOf(info.st_mode);
}

LineOutput::~LineOutput() {
    if (fd >= 0) close(fd);
}

bool LineOutput::OpenPty(std::string& error) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        error = ErrorText("cannot create a pseudo-terminal", errno);
        return false;
    }
    char name[PATH_MAX];
    // ttyname_r returns its error number instead of setting errno. Each later step runs only while
    // failure is 0, so the first error is the one reported, whatever the close calls do to errno.
    int failure = ttyname_r(slave, name, sizeof(name));
    if (failure == 0) failure = SerialPort::ConfigureLine(slave);
    // Only the reader holds the terminal's side, so that its closing shows as a hang-up here.
    close(slave);
    if (failure == 0 && fcntl(master, F_SETFL, O_NONBLOCK) != 0) failure = errno;
    if (failure == 0 && fcntl(master, F_SETFD, FD_CLOEXEC) != 0) failure = errno;
    if (failure != 0) {
        close(master);
        error = ErrorText("cannot set up the pseudo-terminal", failure);
        return false;
    }
    fd = master;
    isPty = true;
    devicePath = name;
    return true;
}

bool LineOutput::OpenDevice(const std::string& path, std::string& error) {
    // O_NOCTTY keeps the terminal from becoming the process's controlling one. O_NONBLOCK also
    // keeps open itself from waiting for a carrier on a serial line.
    const int device = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0) {
        error = ErrorText("cannot open " + path, errno);
        return false;
    }
    // A character device that is no terminal, such as /dev/null, has no line settings to make.
    const int failure = isatty(device) ? SerialPort::ConfigureLine(device) : 0;
    if (failure != 0) {
        close(device);
        error = ErrorText("cannot configure " + path, failure);
        return false;
    }
    fd = device;
    devicePath = path;
    return true;
}

const std::string& LineOutput::DevicePath() const { return devicePath; }

int LineOutput::LastError() const { return lastError; }

LineOutput::Sent LineOutput::Send(const WireFrame& frame) {
    if (!isPty) return Write(frame);
    // The master reports a hang-up while nobody has the terminal open: before the reader
    // comes, frames go nowhere (a closed port hears nothing); after it left, the run is over.
    pollfd line{fd, POLLOUT, 0};
    if (poll(&line, 1, 0) < 0) line.revents = 0;
    if ((line.revents & POLLHUP) != 0) return readerSeen ? Sent::ReaderGone : Sent::Dropped;
    // Never set back to false, so the first hang-up polled after this ends the run.
    readerSeen = true;
    return Write(frame);
}

// A partly written frame keeps its first bytes; the reader's decoder resynchronises.
LineOutput::Sent LineOutput::Write(const WireFrame& frame) {
    if (write(fd, frame.bytes.data(), frame.size) >= 0) return Sent::Delivered;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Sent::Dropped;
    // EPIPE can be returned here because main ignores SIGPIPE; otherwise the signal would end the
    // process first.
    if (errno == EIO || errno == EPIPE) return Sent::ReaderGone;
    lastError = errno;
    return Sent::Failed;
}
