/*
 * Wraps a pseudo-terminal pair whose two ends both stay open here. Holding the slave keeps the
 * line up when the code under test closes its port, and lets the waiting bytes be counted without
 * reading them. After CloseMaster nothing more can be sent or received.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>
#include <thread>

PseudoTerminal::PseudoTerminal() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Programs the test starts must not inherit the master: the line would outlive CloseMaster().
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    char name[PATH_MAX];
    if (ttyname_r(slave, name, sizeof(name)) != 0) throw std::runtime_error("ttyname_r failed");
    slavePath = name;
}

PseudoTerminal::~PseudoTerminal() {
    CloseMaster();
    close(slave);
}

void PseudoTerminal::Send(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only some of the bytes; the next one goes on from there.
        const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error("write to the pseudo-terminal failed");
        done += static_cast<std::size_t>(n);
    }
}

std::size_t PseudoTerminal::SendWhatFits(const std::uint8_t* bytes, std::size_t count) {
    const int flags = fcntl(master, F_GETFL);
    // Only this one write is non-blocking; the old flags come back at once because Send relies on
    // waiting for room.
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = write(master, bytes, count);
    fcntl(master, F_SETFL, flags);
    // An error, such as a full line, counts as no bytes taken.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::vector<std::uint8_t> PseudoTerminal::Receive(std::chrono::milliseconds quiet) {
    std::vector<std::uint8_t> bytes;
    pollfd readable{master, POLLIN, 0};
    // The quiet time starts anew after each chunk, so a slave that keeps writing keeps this loop
    // going.
    while (poll(&readable, 1, static_cast<int>(quiet.count())) > 0) {
        std::uint8_t chunk[512];
        const ssize_t n = read(master, chunk, sizeof(chunk));
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

bool PseudoTerminal::AwaitWaiting(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int waiting = 0;
        if (ioctl(slave, FIONREAD, &waiting) == 0 && static_cast<std::size_t>(waiting) >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void PseudoTerminal::CloseMaster() {
    // The descriptor is -1 after the first close, so the destructor can call this again after a
    // test has hung up.
    if (master < 0) return;
    close(master);
    master = -1;
}
