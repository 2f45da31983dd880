#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recording/logfile.h"
#include "recording/replay_snapshot.h"

// A line much longer than any recorded one is read over several ticks, this much a tick.
constexpr std::size_t kReplayBytesPerTick = std::size_t{4} << 20;

// Plays the next line of `file` through the decoder, the arms and the graphs without printing
// or posing anything, advancing the replay position. The graphs stamp its samples with
// `clockBase` plus its line number, as a straight replay one line a tick would. false at the
// end of the data. Of a line longer than a tick reads, a call takes one piece and leaves the
// position where it was.
bool PlayLineQuietly(LogFile& file, std::uint64_t clockBase);

// The recording's length and checkpoints of the model along it, made by playing it quietly
// from the state the replay began with. A checkpoint is a line boundary with its place in the
// file and the state a straight replay has there, so a seek plays at most one spacing of lines.
// The checkpoints thin out as the file grows, which bounds the memory whatever its length.
class ReplayIndex {
public:
    struct Checkpoint {
        std::int64_t offset;  // where the line after it begins
        ReplaySnapshot state;
    };

    static constexpr std::size_t kMaxCheckpoints = 512;
    static constexpr std::uint64_t kFirstSpacing = 1024;  // lines

    explicit ReplayIndex(std::uint64_t startSpacing = kFirstSpacing, std::size_t mostCheckpoints = kMaxCheckpoints)
        : firstSpacing(startSpacing), maxCheckpoints(mostCheckpoints), spacing(startSpacing) {}

    // Starts over on `path` with the state the replay begins with. false when the file cannot
    // be read; the index is then empty and complete.
    bool Begin(const std::string& path, const ReplaySnapshot& start);
    // Indexes up to `maxLines` more lines. Runs the program's own model objects, and leaves
    // them exactly as it found them.
    void Extend(std::uint64_t maxLines);
    // A complete index of a file that has grown since goes on from where its data ended.
    void Resume();
    void Clear();

    bool Complete() const { return complete; }
    // Lines indexed so far: the recording's length once complete.
    std::uint64_t Lines() const { return frontier.line; }
    // The last checkpoint at or before `line`.
    const Checkpoint& Before(std::uint64_t line) const;
    const std::vector<Checkpoint>& Checkpoints() const { return checkpoints; }
    // How far into the file the indexing has got, in bytes.
    std::int64_t IndexedBytes() const { return complete ? endOffset : reader.LineStart(); }

private:
    void AddCheckpoint();
    void Thin();

    std::uint64_t firstSpacing;
    std::size_t maxCheckpoints;
    std::string path;
    LogFile reader;
    std::int64_t endOffset = 0;  // where the data ended, once complete
    ReplaySnapshot frontier{};
    std::vector<Checkpoint> checkpoints;
    std::uint64_t spacing;
    bool complete = true;
};
