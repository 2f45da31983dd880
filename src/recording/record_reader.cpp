#include "recording/record_reader.h"

namespace {

constexpr std::size_t kChunks = 4;
constexpr std::size_t kLinesPerChunk = 4096;
// Bytes of one line read at a time: an over-long line is read over many such pieces.
constexpr std::size_t kLinePiece = 1 << 20;

}  // namespace

RecordReader::RecordReader(LogFile& recording)
    : file(recording), chunks(kChunks), thread([this] { ReadLoop(); }) {}

RecordReader::~RecordReader() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

// The caller's chunk is its own until released, so its lines are taken without the lock.
RecordReader::Next RecordReader::Take(std::span<const std::uint8_t>& line, std::chrono::milliseconds wait) {
    if (current == nullptr && !TakeChunk(wait)) return Next::Waiting;
    if (nextLine == current->lineEnds.size()) {
        if (current->last) return Next::End;
        ReleaseChunk();
        if (!TakeChunk(wait)) return Next::Waiting;
        if (current->lineEnds.empty()) return Next::End;
    }
    const std::size_t begin = nextLine == 0 ? 0 : current->lineEnds[nextLine - 1];
    line = std::span(current->values).subspan(begin, current->lineEnds[nextLine] - begin);
    ++nextLine;
    return Next::Line;
}

bool RecordReader::TakeChunk(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, wait, [this] { return filled > released; })) return false;
    current = &chunks[released % chunks.size()];
    nextLine = 0;
    return true;
}

void RecordReader::ReleaseChunk() {
    {
        std::lock_guard lock(mutex);
        ++released;
    }
    current = nullptr;
    changed.notify_all();
}

void RecordReader::ReadLoop() {
    for (std::uint64_t index = 0;; ++index) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this, index] { return stopping || index - released < chunks.size(); });
            if (stopping) return;
        }
        Chunk& chunk = chunks[index % chunks.size()];
        FillChunk(chunk);
        {
            std::lock_guard lock(mutex);
            ++filled;
        }
        changed.notify_all();
        if (chunk.last) return;
    }
}

void RecordReader::FillChunk(Chunk& chunk) {
    chunk.values.clear();
    chunk.lineEnds.clear();
    std::uint8_t line[256];
    // Asked after every piece: each line may be as long as the kept text allows.
    while (chunk.lineEnds.size() < kLinesPerChunk && !stopping.load(std::memory_order_relaxed)) {
        const std::int32_t count = file.ReadRecord(line, kLinePiece);
        if (file.LineUnfinished()) {
            NoteBytesRead();
            continue;
        }
        if (file.AtEnd()) break;
        chunk.values.insert(chunk.values.end(), line, line + count);
        chunk.lineEnds.push_back(chunk.values.size());
    }
    chunk.last = chunk.lineEnds.size() < kLinesPerChunk;
    NoteBytesRead();
}

// Unknown at the end of the data: the last answer stands.
void RecordReader::NoteBytesRead() {
    const std::int64_t position = file.Position();
    if (position > 0) bytesRead.store(static_cast<std::uint64_t>(position), std::memory_order_relaxed);
}
