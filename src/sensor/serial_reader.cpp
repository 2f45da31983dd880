/*
 * Bytes go from the port into one queue, and Read hands them out from there. They get in either
 * through TakeOffTheLine on the caller's thread or through ReadLine on its own thread. One mutex
 * guards the queue and the flags, and threadReads, set under it, settles which side may touch the
 * port. Read waits on arrived while the thread has the line; the thread waits on wake while it has
 * not.
 */
#include "sensor/serial_reader.h"

#include "sensor/serial_port.h"

SerialReader::SerialReader(std::size_t capacity, std::size_t kept, Clock::duration gap)
    : queue(capacity), keptWhileHeld(kept), tickGap(gap) {}

SerialReader::~SerialReader() { Stop(); }

void SerialReader::Start(SerialPort& port) {
    // Assigning to a std::thread that is still joinable ends the program, so a former thread is
    // joined first.
    Stop();
    {
        const std::lock_guard lock(mutex);
        queue.Clear();
        failed = false;
        takenOffTheLine = 0;
        line = &port;
        // Counting this as a read leaves the line with the tick at first, unless the reader is
        // held.
        lastTickRead = Clock::now();
        tickWaits = false;
        TakeOffTheLine(std::chrono::milliseconds(0));
    }
    thread = std::thread([this, &port] { ReadLine(port); });
}

void SerialReader::Stop() {
    if (!thread.joinable()) return;
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
    const std::lock_guard lock(mutex);
    // Cleared after the join, since a flag left set would end the next thread at once.
    stopping = false;
    threadReads = false;
    line = nullptr;
}

HResult SerialReader::Read(std::uint8_t* buffer, std::uint32_t& count, std::uint64_t& lost) {
    std::unique_lock lock(mutex);
    lastTickRead = Clock::now();
    tickWaits = false;
    if (threadReads || line == nullptr) {
        arrived.wait_for(lock, std::chrono::milliseconds(1), [this] { return queue.Size() > 0 || failed; });
    } else if (!failed) {
        // Read even with bytes queued, so that the line never fills while the queue drains.
        TakeOffTheLine(std::chrono::milliseconds(queue.Size() == 0 ? 1 : 0));
    }
    lost = queue.TakeLossReached();
    count = static_cast<std::uint32_t>(queue.Take(buffer, SerialPort::readSize));
    // Bytes taken before a failure still go out with S_OK; E_FAIL waits until a take comes back
    // empty.
    return count == 0 && failed ? E_FAIL : S_OK;
}

// All that waits, up to a bound for a sender that never pauses.
void SerialReader::TakeOffTheLine(std::chrono::milliseconds firstByteWait) {
    constexpr int kMostReads = 64;
    std::uint8_t chunk[SerialPort::readSize];
    for (int i = 0; i < kMostReads; ++i) {
        std::uint32_t count = 0;
        if (line->Read(chunk, count, i == 0 ? firstByteWait : std::chrono::milliseconds(0)) != S_OK) {
            failed = true;
            return;
        }
        Queue(chunk, count);
        if (count < SerialPort::readSize) return;
    }
}

void SerialReader::TickWillWait() {
    {
        const std::lock_guard lock(mutex);
        tickWaits = true;
    }
    wake.notify_all();
}

void SerialReader::Hold(bool hold) {
    const std::lock_guard lock(mutex);
    const bool newlyHeld = hold && !held;
    held = hold;
    if (held) queue.KeepNewest(keptWhileHeld);
    if (newlyHeld) wake.notify_all();
}

std::size_t SerialReader::Queued() {
    const std::lock_guard lock(mutex);
    return queue.Size();
}

std::uint64_t SerialReader::TakenOffTheLine() {
    const std::lock_guard lock(mutex);
    return takenOffTheLine;
}

bool SerialReader::TickReadsTheLine() const {
    return !held && !tickWaits && Clock::now() - lastTickRead < tickGap;
}

void SerialReader::ReadLine(SerialPort& port) {
    std::uint8_t chunk[SerialPort::readSize];
    std::unique_lock lock(mutex);
    while (!stopping && !failed) {
        threadReads = !TickReadsTheLine();
        if (!threadReads) {
            // Read moves lastTickRead on without a wake. With reads at 0 and 240 ms and a gap of
            // 250 ms, the thread wakes at 250 and sleeps again until 490.
            wake.wait_until(lock, lastTickRead + tickGap);
            continue;
        }
        // Without the lock, Read and Hold can go on during the wait; threadReads stays true, so
        // Read keeps off the port.
        lock.unlock();
        std::uint32_t count = 0;
        const HResult result = port.Read(chunk, count, kQuietWait);
        lock.lock();
        if (result != S_OK) {
            // A line that failed stays failed until it is closed and opened again.
            failed = true;
            arrived.notify_all();
        } else {
            Queue(chunk, count);
        }
    }
}

void SerialReader::Queue(const std::uint8_t* bytes, std::size_t count) {
    takenOffTheLine += count;
    queue.Push(bytes, count);
    if (held) queue.KeepNewest(keptWhileHeld);
    arrived.notify_all();
}
