#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "sensor/byte_queue.h"
#include "sensor/result_code.h"

class SerialPort;

// Takes the bytes of an open port off the line on a thread of its own, as they arrive, so
// that none are lost while the tick waits (a modal dialog, a slow frame); the tick then takes
// them from the queue as it would take them from the port.
class SerialReader {
public:
    // Over an hour of the line's 960 bytes a second.
    static constexpr std::size_t kCapacity = std::size_t{4} << 20;
    // While held, about what a driver's own buffer would keep.
    static constexpr std::size_t kKeptWhileHeld = 4096;
    // How long the thread waits on a quiet line before it looks whether it should stop.
    static constexpr std::chrono::milliseconds kQuietWait{20};

    explicit SerialReader(std::size_t capacity = kCapacity, std::size_t keptWhileHeld = kKeptWhileHeld);
    ~SerialReader();  // stops
    SerialReader(const SerialReader&) = delete;
    SerialReader& operator=(const SerialReader&) = delete;

    // Starts reading `port`, which must stay open until Stop; the queue starts with what the
    // driver holds already, so that the first read after Start has it.
    void Start(SerialPort& port);
    // Ends the thread; the port is then the caller's again.
    void Stop();
    bool Running() const { return thread.joinable(); }

    // Like SerialPort::Read: up to 255 queued bytes, oldest first, waiting about 1 ms for the
    // first when none are queued. Once the bytes before a failed read are used up, E_FAIL;
    // the port's LastErrorText then tells why. `lost`: bytes dropped for want of room right
    // before the bytes now taken (0 almost always).
    HResult Read(std::uint8_t* buffer, std::uint32_t& count, std::uint64_t& lost);

    // While held (the tick does not read the port) only the newest bytes are kept.
    void Hold(bool held);

    // The bytes waiting in the queue now.
    std::size_t Queued();
    // The bytes taken off the line since Start, queued or not: once it has all that was sent,
    // the queue holds what it will hold of them.
    std::uint64_t TakenOffTheLine();

private:
    void TakeWhatWaits(SerialPort& port);
    void ReadLine(SerialPort& port);
    void Queue(const std::uint8_t* bytes, std::size_t count);

    std::mutex mutex;
    std::condition_variable arrived;
    ByteQueue queue;     // guarded by mutex
    bool failed = false;  // guarded by mutex: the last read failed, the thread has ended
    bool held = false;    // guarded by mutex
    std::uint64_t takenOffTheLine = 0;  // guarded by mutex
    const std::size_t keptWhileHeld;
    std::atomic<bool> stopping = false;
    std::thread thread;
};
