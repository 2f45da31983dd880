#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "sensor/byte_queue.h"
#include "sensor/result_code.h"

class SerialPort;

// Keeps the bytes of an open port coming while the tick waits (a modal dialog, a slow frame),
// so that none are lost; the tick takes them from the queue as it would take them from the
// port. While the tick reads regularly it reads the line itself, after what is queued, and the
// thread sleeps: a line that brings a few bytes at a time wakes nobody but the tick. Once the
// tick has not read for `tickGap`, is held or has said it will wait, the thread reads the line
// as the bytes arrive, until the tick reads again. One of the two reads the line at a time,
// so the bytes keep their order.
class SerialReader {
public:
    using Clock = std::chrono::steady_clock;

    // Over an hour of the line's 960 bytes a second.
    static constexpr std::size_t kCapacity = std::size_t{4} << 20;
    // While held, about what a driver's own buffer would keep.
    static constexpr std::size_t kKeptWhileHeld = 4096;
    // How long the thread waits on a quiet line before it looks whether it should stop.
    static constexpr std::chrono::milliseconds kQuietWait{20};
    // A quarter of a second: the line brings under 250 bytes meanwhile, far less than a
    // driver keeps, and the sleeping thread wakes about four times a second to look.
    static constexpr std::chrono::milliseconds kTickGap{250};

    explicit SerialReader(std::size_t capacity = kCapacity, std::size_t keptWhileHeld = kKeptWhileHeld,
                          Clock::duration tickGap = kTickGap);
    ~SerialReader();  // stops
    SerialReader(const SerialReader&) = delete;
    SerialReader& operator=(const SerialReader&) = delete;

    // Starts reading `port`, which must stay open until Stop; the queue starts with what the
    // driver holds already, so that the first read after Start has it.
    void Start(SerialPort& port);
    // Ends the thread; the port is then the caller's again.
    void Stop();
    bool Running() const { return thread.joinable(); }

    // Like SerialPort::Read: up to 255 bytes, the queued ones first, waiting about 1 ms for
    // the first when none are queued or waiting. Once the bytes before a failed read are used
    // up, E_FAIL; the port's LastErrorText then tells why. `lost`: bytes dropped for want of
    // room right before the bytes now taken (0 almost always).
    HResult Read(std::uint8_t* buffer, std::uint32_t& count, std::uint64_t& lost);

    // While held (the tick does not read the port) the thread reads the line and only the
    // newest bytes are kept.
    void Hold(bool held);
    // Before the tick waits for as long as somebody else takes (a file dialog): the thread
    // reads the line from now on, for a sender that would fill the driver's buffer within
    // the gap.
    void TickWillWait();

    // The bytes waiting in the queue now.
    std::size_t Queued();
    // The bytes taken off the line since Start, queued or not: once it has all that was sent,
    // the queue holds what it will hold of them.
    std::uint64_t TakenOffTheLine();

private:
    void ReadLine(SerialPort& port);
    // These three with mutex held. The tick's own reads of the line into the queue:
    void TakeOffTheLine(std::chrono::milliseconds firstByteWait);
    bool TickReadsTheLine() const;
    void Queue(const std::uint8_t* bytes, std::size_t count);

    std::mutex mutex;
    std::condition_variable arrived;  // bytes queued, or the line failed, while the thread reads
    std::condition_variable wake;     // for the sleeping thread: stop, a hold, a wait
    // All guarded by mutex:
    ByteQueue queue;
    bool failed = false;  // the last read failed; the thread ends
    bool held = false;
    bool stopping = false;
    bool threadReads = false;    // the thread has the line, not the tick
    bool tickWaits = false;      // from TickWillWait to the next Read
    SerialPort* line = nullptr;  // from Start to Stop
    Clock::time_point lastTickRead;
    std::uint64_t takenOffTheLine = 0;

    const std::size_t keptWhileHeld;
    const Clock::duration tickGap;
    std::thread thread;
};
