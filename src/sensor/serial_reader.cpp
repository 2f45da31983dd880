#include "sensor/serial_reader.h"

#include "sensor/serial_port.h"

SerialReader::SerialReader(std::size_t capacity, std::size_t kept)
    : queue(capacity), keptWhileHeld(kept) {}

SerialReader::~SerialReader() { Stop(); }

void SerialReader::Start(SerialPort& port) {
    Stop();
    {
        const std::lock_guard lock(mutex);
        queue.Clear();
        failed = false;
        takenOffTheLine = 0;
    }
    TakeWhatWaits(port);
    thread = std::thread([this, &port] { ReadLine(port); });
}

// Bounded, for a sender that never pauses; a failure is left for the thread to meet.
void SerialReader::TakeWhatWaits(SerialPort& port) {
    constexpr int kMostReads = 64;
    std::uint8_t chunk[SerialPort::readSize];
    for (int i = 0; i < kMostReads; ++i) {
        std::uint32_t count = 0;
        if (port.Read(chunk, count, std::chrono::milliseconds(0)) != S_OK || count == 0) return;
        Queue(chunk, count);
    }
}

void SerialReader::Stop() {
    if (!thread.joinable()) return;
    stopping = true;
    thread.join();
    stopping = false;
}

HResult SerialReader::Read(std::uint8_t* buffer, std::uint32_t& count, std::uint64_t& lost) {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, std::chrono::milliseconds(1), [this] { return queue.Size() > 0 || failed; });
    lost = queue.TakeLossReached();
    count = static_cast<std::uint32_t>(queue.Take(buffer, SerialPort::readSize));
    return count == 0 && failed ? E_FAIL : S_OK;
}

void SerialReader::Hold(bool hold) {
    const std::lock_guard lock(mutex);
    held = hold;
    if (held) queue.KeepNewest(keptWhileHeld);
}

std::size_t SerialReader::Queued() {
    const std::lock_guard lock(mutex);
    return queue.Size();
}

std::uint64_t SerialReader::TakenOffTheLine() {
    const std::lock_guard lock(mutex);
    return takenOffTheLine;
}

void SerialReader::ReadLine(SerialPort& port) {
    std::uint8_t chunk[SerialPort::readSize];
    while (!stopping) {
        std::uint32_t count = 0;
        if (port.Read(chunk, count, kQuietWait) != S_OK) {
            // A line that failed stays failed until it is closed and opened again.
            const std::lock_guard lock(mutex);
            failed = true;
            arrived.notify_all();
            return;
        }
        if (count > 0) Queue(chunk, count);
    }
}

void SerialReader::Queue(const std::uint8_t* bytes, std::size_t count) {
    const std::lock_guard lock(mutex);
    takenOffTheLine += count;
    queue.Push(bytes, count);
    if (held) queue.KeepNewest(keptWhileHeld);
    arrived.notify_all();
}
