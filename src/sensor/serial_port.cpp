#include "sensor/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>

namespace {

// Share mode 0: nobody else may open the line (TIOCEXCL) and a second program that opens it
// anyway, as root can, finds it locked.
int HoldExclusively(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno;
    if (ioctl(fd, TIOCEXCL) != 0) return errno;
    return 0;
}

// Drivers may accept only part of a tcsetattr; read the line back to be sure.
bool LineIsSet(int fd) {
    termios line{};
    if (tcgetattr(fd, &line) != 0) return false;
    const tcflag_t frame = line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS);
    return cfgetispeed(&line) == B9600 && cfgetospeed(&line) == B9600 && frame == CS8 &&
           (line.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (line.c_iflag & (IXON | IXOFF)) == 0;
}

// Pseudo-terminals have no modem lines; they refuse the request with ENOTTY or EINVAL.
int RaiseDtr(int fd) {
    int dtr = TIOCM_DTR;
    if (ioctl(fd, TIOCMBIS, &dtr) == 0 || errno == ENOTTY || errno == EINVAL) return 0;
    return errno;
}

// One read of what is waiting: the number of bytes, 0 when none, -1 on failure (errno set).
ssize_t ReadWaiting(int fd, std::uint8_t* buffer) {
    const ssize_t n = ::read(fd, buffer, SerialPort::readSize);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return n;
}

bool IsComName(const std::string& name) {
    return name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(name[2])) == 'M';
}

}  // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { Close(); }

std::string SerialPort::DevicePath(const std::string& portName) {
    if (!IsComName(portName)) return portName;
    const char* digits = portName.data() + 3;
    const char* end = portName.data() + portName.size();
    unsigned number = 0;
    const auto [stop, error] = std::from_chars(digits, end, number);
    if (error != std::errc() || stop != end || number == 0) return portName;
    return "/dev/ttyS" + std::to_string(number - 1);
}

int SerialPort::ConfigureLine(int fd) {
    termios line{};
    if (tcgetattr(fd, &line) != 0) return errno;
    cfmakeraw(&line);  // no echo, no canonical mode, no translation of any byte
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IUCLC);
    // No CRTSCTS: the line is never written, and on Linux the flag also drops RTS while the
    // input buffer is full, which would stop a sensor that honours RTS.
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CREAD | CLOCAL;
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    if (cfsetispeed(&line, B9600) != 0 || cfsetospeed(&line, B9600) != 0) return errno;
    if (tcsetattr(fd, TCSANOW, &line) != 0) return errno;
    if (!LineIsSet(fd)) return EINVAL;
    return RaiseDtr(fd);
}

HResult SerialPort::Open(std::string portName) {
    Close();
    try {
        const std::string path = DevicePath(portName);
        // Non-blocking, so that neither a missing carrier nor an empty line can hold the tick.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return Fail(errno);
        if (const int held = HoldExclusively(fd); held != 0) {
            // Another program holds the line: its exclusive claim must survive this attempt,
            // so close without the Close() that would clear the terminal's flag.
            ::close(fd);
            return Fail(held);
        }
        handle = fd;
        const int error = ConfigureLine(fd);
        if (error == 0) return S_OK;
        // A line left with unknown settings would deliver wrong bytes without a word; closed,
        // every read reports the failure instead.
        Close();
        return Fail(error);
    } catch (...) {
        Close();
        return Fail(ENOMEM);
    }
}

HResult SerialPort::Read(std::uint8_t* buffer, std::uint32_t& count) {
    return Read(buffer, count, std::chrono::milliseconds(1));
}

HResult SerialPort::Read(std::uint8_t* buffer, std::uint32_t& count,
                         std::chrono::milliseconds firstByteWait) {
    count = 0;
    if (handle < 0) return Fail(EBADF);
    ssize_t n = ReadWaiting(handle, buffer);
    if (n == 0) {
        pollfd line{handle, POLLIN, 0};
        const int ready = ::poll(&line, 1, static_cast<int>(firstByteWait.count()));
        if (ready < 0 && errno != EINTR) return Fail(errno);
        if (ready <= 0) return S_OK;
        n = ReadWaiting(handle, buffer);
        // Readable but empty: the line hung up (device gone, other end closed).
        if (n == 0 && (line.revents & (POLLHUP | POLLERR)) != 0) return Fail(EIO);
    }
    if (n < 0) return Fail(errno);
    count = static_cast<std::uint32_t>(n);
    return S_OK;
}

int SerialPort::LastErrorText(char* text) const {
    std::snprintf(text, 12, "%d", lastError.load());
    return 0;
}

int SerialPort::LastError() const { return lastError; }

bool SerialPort::IsOpen() const { return handle >= 0; }

void SerialPort::Close() {
    if (handle < 0) return;
    ioctl(handle, TIOCNXCL);  // the flag belongs to the terminal, not to this descriptor
    ::close(handle);          // also releases the lock
    handle = -1;
}

HResult SerialPort::Fail(int errorCode) {
    lastError = errorCode;
    return E_FAIL;
}
