#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "recording/logfile.h"

// Reads and parses a recording's lines on a thread of its own, a bounded number of lines
// ahead of the caller, who takes them in order. A line of any length is read in bounded
// pieces, so the thread stops soon when the reader goes.
class RecordReader {
public:
    explicit RecordReader(LogFile& file);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    enum class Next { Line, End, Waiting };
    // The next line's values. Waiting when none came within `wait`; End once the data ended.
    Next Take(std::span<const std::uint8_t>& line, std::chrono::milliseconds wait);
    // How far into the file the reading has got, in bytes.
    std::uint64_t BytesRead() const { return bytesRead.load(std::memory_order_relaxed); }

private:
    struct Chunk {
        std::vector<std::uint8_t> values;
        std::vector<std::size_t> lineEnds;  // into values, one per line
        bool last = false;                  // the data ends after these lines
    };

    bool TakeChunk(std::chrono::milliseconds wait);
    void ReleaseChunk();
    void ReadLoop();
    void FillChunk(Chunk& chunk);
    void NoteBytesRead();

    LogFile& file;
    std::vector<Chunk> chunks;
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t filled = 0;    // chunks the thread has handed over
    std::uint64_t released = 0;  // of those, used up by the caller
    const Chunk* current = nullptr;  // the caller's chunk, chunks[released % size], once taken
    std::size_t nextLine = 0;        // in the caller's chunk
    std::atomic<bool> stopping{false};  // set under the mutex, so the waits see it
    std::atomic<std::uint64_t> bytesRead{0};
    std::thread thread;  // last: starts once everything above is ready
};
