#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// Replays a recording file through the program's own decoding and motion model, as fast as
// it can, and writes one CSV row per decoded frame.

struct ExportResult {
    bool ok = false;
    std::string error;  // why the export failed
    long frames = 0;
    long records = 0;
};

// How the rows are formatted: on this many worker threads (0: on the calling thread), in
// chunks of this many rows. The text is the same whatever the choice.
struct ExportThreads {
    int workers = DefaultWorkers();
    std::size_t chunkRows = 2048;

    static int DefaultWorkers();  // one per further core, up to eight
};

// Called now and then with the frames written so far.
using ExportProgress = std::function<void(long frames)>;

ExportResult ExportRecording(const std::string& recordingPath, std::FILE* out,
                             const ExportProgress& progress = {},
                             const ExportThreads& threads = {});
