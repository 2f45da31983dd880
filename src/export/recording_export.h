#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "analysis/marks.h"

// Replays a recording file through the program's own decoding and motion model, as fast as
// it can, and writes one CSV row per decoded frame.

struct ExportResult {
    bool ok = false;
    std::string error;  // why the export failed
    long frames = 0;
    long records = 0;
};

// The recording is read and parsed on a thread of its own and the model runs on the calling
// thread; the rows are formatted on this many worker threads (0: on the calling thread), in
// chunks of this many rows. The text is the same whatever the choice.
struct ExportThreads {
    int workers = DefaultWorkers();
    std::size_t chunkRows = 2048;
    std::chrono::milliseconds progressEvery{250};  // at the longest between progress calls

    static int DefaultWorkers();  // one per further core it may run on, up to eight
};

// Called now and then, also while a long line is read, with the frames exported so far and
// the bytes of the recording read so far.
using ExportProgress = std::function<void(long frames, std::uint64_t bytesRead)>;

// Each row's segment counts the marks at or before its line (`marks` in line order).
ExportResult ExportRecording(const std::string& recordingPath, std::FILE* out,
                             const ExportProgress& progress = {},
                             const ExportThreads& threads = {}, std::span<const Mark> marks = {});
