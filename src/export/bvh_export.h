#pragma once

#include <cstdio>
#include <string>

#include "export/recording_export.h"

// Replays a recording as the exports do and writes the figure's motion as BVH: one frame per
// recording line, the figure as posed after that line, 60 frames a second.

enum class BvhFrameCount {
    // The output can be rewritten where the count stands: it is written last, in its place.
    WrittenLast,
    // The output is a stream: the recording's lines are counted in a first pass.
    CountedFirst,
};

// result.records is the number of BVH frames written.
ExportResult ExportBvh(const std::string& recordingPath, std::FILE* out, BvhFrameCount frameCount,
                       const ExportProgress& progress = {}, const ExportThreads& threads = {});
