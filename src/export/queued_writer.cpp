/*
 * Hand queues blocks of text, and a single thread in WriteLoop writes them in order. Both sides
 * share the mutex and one condition variable, which announces new blocks, finished blocks, a
 * failure and the stop. The mutex is released during the write itself, so Hand and Failure can be
 * called meanwhile.
 */
#include "export/queued_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kPollMilliseconds = 20;

// A FIFO or a socket waits for its reader; such an output is written without blocking, so
// that a stop is never held by it.
bool WaitsForAReader(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) return false;
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

QueuedWriter::QueuedWriter(int fd, std::size_t mostRows)
    : descriptor(fd), mostQueuedRows(mostRows), waitsForAReader(::WaitsForAReader(fd)),
      thread([this] { WriteLoop(); }) {}

QueuedWriter::~QueuedWriter() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
        giveUpAt = std::chrono::steady_clock::now() + kStopWait;
    }
    changed.notify_all();
    thread.join();
    close(descriptor);
}

bool QueuedWriter::Hand(std::string text, std::size_t rows) {
    std::unique_lock lock(mutex);
    if (failure != 0) return true;  // told by Failure(); nothing more goes out
    // With a limit of 100 and 90 rows queued, 10 more are taken and 11 are refused; rows of the
    // block being written still count.
    if (waitsForAReader && queuedRows + rows > mostQueuedRows) return false;
    queuedRows += rows;
    queue.push_back({std::move(text), rows});
    changed.notify_all();
    if (!waitsForAReader) changed.wait(lock, [this] { return (queue.empty() && !writing) || failure != 0; });
    return true;
}

int QueuedWriter::Failure() {
    const std::lock_guard lock(mutex);
    return failure;
}

void QueuedWriter::WriteLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !queue.empty(); });
        // A stop alone does not end the loop: blocks still queued are written first, and it
        // returns once none is left.
        if (queue.empty() || failure != 0) return;
        Block block = std::move(queue.front());
        queue.pop_front();
        writing = true;
        lock.unlock();
        const bool written = WriteAll(block.text);
        // Saved at once, as taking the mutex again could change errno.
        const int error = errno;
        lock.lock();
        writing = false;
        queuedRows -= block.rows;
        if (!written && failure == 0) failure = error != 0 ? error : EIO;
        changed.notify_all();
        if (!written) return;
    }
}

// false with errno set when a write failed, or when a reader took nothing for kStopWait after
// the stop (ETIMEDOUT).
bool QueuedWriter::WriteAll(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        {
            const std::lock_guard lock(mutex);
            // Checked only after a write that took nothing, so a reader that keeps taking text can
            // get the whole queue even past the deadline.
            if (stopping && std::chrono::steady_clock::now() >= giveUpAt) {
                errno = ETIMEDOUT;
                return false;
            }
        }
        // The wait is short so that a stop is noticed within about 20 ms.
        pollfd room{descriptor, POLLOUT, 0};
        ::poll(&room, 1, kPollMilliseconds);
    }
    return true;
}
