#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Text written to an output on a thread of its own, so that the caller is never held by it.
// An output that waits for a reader (a FIFO, a socket) gets a queue of bounded size: a reader
// that stalls fills it, and what finds it full is refused. Any other output (a file, a device)
// never stalls for long, and each handing waits until its text is written, as a plain write
// would, so that nothing is refused.
class QueuedWriter {
public:
    // Takes `descriptor`, open for writing.
    QueuedWriter(int descriptor, std::size_t mostQueuedRows);
    // Writes what is queued; gives up on it after kStopWait when the reader takes nothing.
    ~QueuedWriter();
    QueuedWriter(const QueuedWriter&) = delete;
    QueuedWriter& operator=(const QueuedWriter&) = delete;

    static constexpr std::chrono::milliseconds kStopWait{200};

    // `text` holding `rows` rows. false when the queue had no room for them: they are dropped.
    bool Hand(std::string text, std::size_t rows);
    // The errno of the first write that failed, 0 while none has; nothing is written after it.
    int Failure();
    bool WaitsForAReader() const { return waitsForAReader; }

private:
    struct Block {
        std::string text;
        std::size_t rows;
    };

    void WriteLoop();
    bool WriteAll(const std::string& text);

    const int descriptor;
    const std::size_t mostQueuedRows;
    const bool waitsForAReader;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block> queue;   // guarded by mutex
    std::size_t queuedRows = 0;  // guarded by mutex, the block being written included
    bool writing = false;        // guarded by mutex
    bool stopping = false;       // guarded by mutex
    int failure = 0;             // guarded by mutex
    std::chrono::steady_clock::time_point giveUpAt{};  // once stopping
    std::thread thread;  // last: starts once everything above is ready
};
