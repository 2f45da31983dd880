/*
 * Writes the CSV header, then has WalkRecording decode the recording and hands each frame's row to
 * a CsvPipeline bound for the same stream. ok becomes true only after the final flush, and the
 * stream is left open for the caller.
 */
#include "export/recording_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/usable_cores.h"
#include "export/csv_pipeline.h"
#include "export/csv_row.h"
#include "export/recording_walk.h"

namespace {

constexpr unsigned kMostWorkers = 8;

ExportResult& WriteFailure(ExportResult& result, int error) {
    result.error = std::string("cannot write the CSV: ") + std::strerror(error);
    return result;
}

}  // namespace

int ExportThreads::DefaultWorkers() {
    const unsigned cores = UsableCores();
    // 4 cores give 3 workers, 9 or more give 8, and 1 gives none; the test also keeps the unsigned
    // cores - 1 from wrapping at 0.
    return cores <= 1 ? 0 : static_cast<int>(std::min(cores - 1, kMostWorkers));
}

ExportResult ExportRecording(const std::string& recordingPath, std::FILE* out,
                             const ExportProgress& progress, const ExportThreads& threads,
                             std::span<const Mark> marks) {
    ExportResult result;
    LogFile recording;
    if (!OpenRecording(recordingPath, recording, result)) return result;
    if (std::fputs(kCsvHeader, out) == EOF) return WriteFailure(result, errno);
    CsvPipeline rows(out, threads.workers, threads.chunkRows);
    // The figure is posed where the rows are formatted: its pose depends on nothing but the
    // frame's arm angles.
    RecordingSteps steps;
    steps.frame = [&rows, &result, marks](const SensorFrame& frame, const MotionChain& chain) {
        // The walk has already counted this line and frame, so both numbers start at 1, and two
        // frames completed in one line share a record.
        const auto record = static_cast<std::uint64_t>(result.records);
        CsvRow row = CsvRowOfArm(static_cast<std::uint64_t>(result.frames), record, frame, chain.upper, chain.lower);
        row.segment = SegmentOf(marks, record);
        rows.Add(row);
    };
    // After a failed write the rest would be lost anyway.
    steps.stop = [&rows] { return rows.Failed(); };
    WalkRecording(recording, steps, progress, threads, result);
    if (!rows.Finish()) return WriteFailure(result, rows.WriteError());
    // Text still buffered in the stream may fail to be stored only now.
    if (std::fflush(out) != 0) return WriteFailure(result, errno);
    result.ok = true;
    return result;
}
