#include "export/csv_pipeline.h"

#include <cerrno>

namespace {

// Two chunks per worker keep every worker busy while the oldest chunk waits for its turn.
constexpr std::size_t kChunksPerWorker = 2;

}  // namespace

CsvPipeline::CsvPipeline(std::FILE* output, int workerCount, std::size_t rowsPerChunk, bool posing)
    : out(output), chunkRows(rowsPerChunk == 0 ? 1 : rowsPerChunk), poseFigure(posing) {
    const std::size_t workerTotal = workerCount > 0 ? static_cast<std::size_t>(workerCount) : 0;
    chunks.resize(workerTotal == 0 ? 1 : workerTotal * kChunksPerWorker);
    for (Chunk& chunk : chunks) {
        chunk.rows.reserve(chunkRows);
        // Not zeroed: only the pages the rows are written to ever take memory.
        chunk.text = std::make_unique_for_overwrite<char[]>(chunkRows * kLongestCsvRow);
    }
    if (workerTotal == 0) callerFigure = FigureForPosing();
    for (std::size_t i = 0; i < workerTotal; ++i) workers.emplace_back([this] { WorkerLoop(); });
}

CsvPipeline::~CsvPipeline() { Finish(); }

void CsvPipeline::Add(const CsvRow& row) {
    Chunk& chunk = Filling();
    chunk.rows.push_back(row);
    if (chunk.rows.size() == chunkRows) Submit();
}

bool CsvPipeline::Finish() {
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

void CsvPipeline::Submit() {
    if (workers.empty()) {
        Chunk& chunk = Filling();
        Format(chunk, callerFigure.get());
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
void CsvPipeline::WaitForFreeChunk() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return submitted - written < chunks.size(); });
    Filling().rows.clear();
}

std::unique_ptr<Figure> CsvPipeline::FigureForPosing() const {
    return poseFigure ? std::make_unique<Figure>() : nullptr;
}

void CsvPipeline::WorkerLoop() {
    const std::unique_ptr<Figure> figure = FigureForPosing();
    while (true) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return taken < submitted || finishing; });
        if (taken == submitted) return;
        const std::uint64_t index = taken++;
        Chunk& chunk = chunks[index % chunks.size()];
        lock.unlock();
        Format(chunk, figure.get());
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

void CsvPipeline::Format(Chunk& chunk, Figure* figure) const {
    char* end = chunk.text.get();
    for (CsvRow& row : chunk.rows) {
        if (figure != nullptr) PoseFigureColumns(row, *figure);
        end = FormatCsvRow(row, end);
    }
    chunk.textSize = static_cast<std::size_t>(end - chunk.text.get());
}

// After a failure the rest is dropped: the file is incomplete whatever follows.
void CsvPipeline::Write(const Chunk& chunk) {
    if (Failed()) return;
    if (std::fwrite(chunk.text.get(), 1, chunk.textSize, out) != chunk.textSize) {
        writeError.store(errno != 0 ? errno : EIO);
    }
}
