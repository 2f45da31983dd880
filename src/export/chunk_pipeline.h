#pragma once

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Formats rows in chunks on worker threads and writes the chunks to the file in their order;
// with no workers it formats and writes on the calling thread. The text is the same either
// way. A fixed number of chunks is in flight, so memory stays bounded however many rows pass
// through.
//
// Each formatting thread has a Formatter of its own, made by the function given: its `Row` is
// what is added, `kLongestRow` the most characters one row's text takes, and
// `char* Format(Row&, char* out)` writes one row's text at `out` and returns its end.
template <class Formatter>
class ChunkPipeline {
public:
    using Row = typename Formatter::Row;
    using MakeFormatter = std::function<Formatter()>;

    ChunkPipeline(std::FILE* output, int workerCount, std::size_t rowsPerChunk, MakeFormatter make)
        : out(output), chunkRows(rowsPerChunk == 0 ? 1 : rowsPerChunk), makeFormatter(std::move(make)) {
        const std::size_t workerTotal = workerCount > 0 ? static_cast<std::size_t>(workerCount) : 0;
        chunks.resize(workerTotal == 0 ? 1 : workerTotal * kChunksPerWorker);
        for (Chunk& chunk : chunks) {
            chunk.rows.reserve(chunkRows);
            // Not zeroed: only the pages the rows are written to ever take memory.
            chunk.text = std::make_unique_for_overwrite<char[]>(chunkRows * Formatter::kLongestRow);
        }
        if (workerTotal == 0) callerFormatter = std::make_unique<Formatter>(makeFormatter());
        for (std::size_t i = 0; i < workerTotal; ++i) workers.emplace_back([this] { WorkerLoop(); });
    }
    ~ChunkPipeline() { Finish(); }
    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;

    // Called by one thread only.
    void Add(const Row& row) {
        Chunk& chunk = Filling();
        chunk.rows.push_back(row);
        if (chunk.rows.size() == chunkRows) Submit();
    }

    // Writes what is left and stops the workers. false when any write failed; WriteError()
    // is then the errno of the first failure.
    bool Finish() {
        if (!finished) {
            finished = true;
            if (!Filling().rows.empty()) Submit();
            {
                std::lock_guard lock(mutex);
                finishing = true;
            }
            changed.notify_all();
            for (std::thread& worker : workers) worker.join();
        }
        return !Failed();
    }

    int WriteError() const { return writeError.load(); }
    // Whether a write has failed already; any thread may ask.
    bool Failed() const { return writeError.load(std::memory_order_relaxed) != 0; }

private:
    // Two chunks per worker keep every worker busy while the oldest chunk waits for its turn.
    static constexpr std::size_t kChunksPerWorker = 2;

    struct Chunk {
        std::vector<Row> rows;
        std::unique_ptr<char[]> text;
        std::size_t textSize = 0;
    };

    Chunk& Filling() { return chunks[submitted % chunks.size()]; }

    void Submit() {
        if (workers.empty()) {
            Chunk& chunk = Filling();
            Format(chunk, *callerFormatter);
            Write(chunk);
            chunk.rows.clear();
            return;
        }
        {
            std::lock_guard lock(mutex);
            ++submitted;
        }
        changed.notify_all();
        WaitForFreeChunk();
    }

    // The chunk to fill next is free once the one it held before has been written.
    void WaitForFreeChunk() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return submitted - written < chunks.size(); });
        Filling().rows.clear();
    }

    void WorkerLoop() {
        Formatter formatter = makeFormatter();
        while (true) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return taken < submitted || finishing; });
            if (taken == submitted) return;
            const std::uint64_t index = taken++;
            Chunk& chunk = chunks[index % chunks.size()];
            lock.unlock();
            Format(chunk, formatter);
            lock.lock();
            changed.wait(lock, [this, index] { return written == index; });
            lock.unlock();
            Write(chunk);
            lock.lock();
            ++written;
            lock.unlock();
            changed.notify_all();
        }
    }

    static void Format(Chunk& chunk, Formatter& formatter) {
        char* end = chunk.text.get();
        for (Row& row : chunk.rows) end = formatter.Format(row, end);
        chunk.textSize = static_cast<std::size_t>(end - chunk.text.get());
    }

    // After a failure the rest is dropped: the file is incomplete whatever follows.
    void Write(const Chunk& chunk) {
        if (Failed()) return;
        if (std::fwrite(chunk.text.get(), 1, chunk.textSize, out) != chunk.textSize) {
            writeError.store(errno != 0 ? errno : EIO);
        }
    }

    std::FILE* out;
    std::size_t chunkRows;
    MakeFormatter makeFormatter;
    std::unique_ptr<Formatter> callerFormatter;  // for formatting on the calling thread
    std::vector<Chunk> chunks;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t submitted = 0;  // chunks handed to the workers
    std::uint64_t taken = 0;      // of those, taken up by a worker
    std::uint64_t written = 0;    // of those, written (or dropped after a failure)
    bool finishing = false;
    bool finished = false;
    std::atomic<int> writeError{0};
};
