#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "export/csv_row.h"
#include "model/figure.h"

// Formats CSV rows in chunks on worker threads and writes the chunks to the file in their
// order; with no workers it formats and writes on the calling thread. The text is the same
// either way. Rows whose figure angles are still to come get them where they are formatted.
// A fixed number of chunks is in flight, so memory stays bounded however many rows pass
// through.
class CsvPipeline {
public:
    CsvPipeline(std::FILE* out, int workers, std::size_t chunkRows, bool poseFigure);
    ~CsvPipeline();
    CsvPipeline(const CsvPipeline&) = delete;
    CsvPipeline& operator=(const CsvPipeline&) = delete;

    // Called by one thread only.
    void Add(const CsvRow& row);
    // Writes what is left and stops the workers. false when any write failed; WriteError()
    // is then the errno of the first failure.
    bool Finish();
    int WriteError() const { return writeError.load(); }
    // Whether a write has failed already; any thread may ask.
    bool Failed() const { return writeError.load(std::memory_order_relaxed) != 0; }

private:
    struct Chunk {
        std::vector<CsvRow> rows;
        std::unique_ptr<char[]> text;
        std::size_t textSize = 0;
    };

    Chunk& Filling() { return chunks[submitted % chunks.size()]; }
    void Submit();
    void WaitForFreeChunk();
    void WorkerLoop();
    void Format(Chunk& chunk, Figure* figure) const;
    std::unique_ptr<Figure> FigureForPosing() const;
    void Write(const Chunk& chunk);

    std::FILE* out;
    std::size_t chunkRows;
    bool poseFigure;
    std::unique_ptr<Figure> callerFigure;  // for posing on the calling thread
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
