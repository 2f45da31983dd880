#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Replays a recording file through the program's own decoding and motion model, as fast as
// it can, and writes one CSV row per decoded frame.

extern const char* const kExportHeader;

struct ExportResult {
    bool ok = false;
    std::string error;  // why the export failed
    long frames = 0;
    long records = 0;
};

// Called now and then with the frames written so far.
using ExportProgress = std::function<void(long frames)>;

ExportResult ExportRecording(const std::string& recordingPath, std::FILE* out,
                             const ExportProgress& progress = {});
