/*
 * Replays a recording into BVH text: the joint hierarchy, a motion header with the frame count,
 * then one row of numbers per recording line. The count stands before the rows but is known only
 * after a walk, so either a first walk counts the lines or the header is written twice in the same
 * place. Each step returns false once it has failed, with the reason in the shared result, and the
 * steps after it are skipped.
 */
#include "export/bvh_export.h"

#include <cerrno>
#include <cstring>

#include "export/bvh_motion.h"
#include "export/chunk_pipeline.h"
#include "export/recording_walk.h"

namespace {

// Room for any count, so that the count written last fits where the first one stood; readers
// take the number and skip the spaces after it.
constexpr int kCountWidth = 20;

// Notes why a write failed; always false.
bool WriteFailed(ExportResult& result, int error) {
    // The error number is passed in, so callers must read errno straight after the call that
    // failed, before another can change it.
    result.error = std::string("cannot write the BVH: ") + std::strerror(error);
    return false;
}

// Opens the recording a second time, so the caller's own LogFile is still unread for the real
// walk. The walk gets no steps and no progress, and fills a result of its own so that its records
// do not mix with the export's.
bool CountLines(const std::string& recordingPath, const ExportThreads& threads, long& lines,
                ExportResult& result) {
    LogFile recording;
    if (!OpenRecording(recordingPath, recording, result)) return false;
    ExportResult counted;
    WalkRecording(recording, {}, {}, threads, counted);
    lines = counted.records;
    return true;
}

// The count is padded with spaces on its right up to countWidth: at width 20, 0 takes one digit
// and 19 spaces, 1234 four digits and 16, so both headers are equally long. Width 0 adds no
// padding. The frame time is 1/60 of a second.
bool WriteHeader(std::FILE* out, const std::string& hierarchy, long frames, int countWidth) {
    return std::fputs(hierarchy.c_str(), out) != EOF &&
           std::fprintf(out, "MOTION\nFrames: %-*ld\nFrame Time: 0.0166667\n", countWidth, frames) > 0;
}

// One frame line per recording line. false when a write failed.
bool WriteFrames(LogFile& recording, std::FILE* out, const ExportProgress& progress,
                 const ExportThreads& threads, ExportResult& result) {
    ChunkPipeline<BvhFormatter> lines(out, threads.workers, threads.chunkRows, [] { return BvhFormatter(); });
    RecordingSteps steps;
    BvhArmAngles angles;  // the rest pose until the first frame
    steps.frame = [&angles](const SensorFrame&, const MotionChain& chain) {
        angles = {chain.upper.phi, chain.upper.theta, chain.lower.phi, chain.lower.psi};
    };
    // A frame only stores its angles and the line's end adds the row, so a line with several
    // frames gives one row with the last angles, and a line without any repeats the row before.
    steps.line = [&lines, &angles](const MotionChain&) { lines.Add(angles); };
    // After a failed write the rest would be lost anyway.
    steps.stop = [&lines] { return lines.Failed(); };
    WalkRecording(recording, steps, progress, threads, result);
    // Finish comes after the walk has added its last row, and its answer decides whether
    // WriteError is worth reading.
    return lines.Finish() || WriteFailed(result, lines.WriteError());
}

// Never seeks in the output, so it suits a pipe.
bool ExportCountedFirst(const std::string& recordingPath, LogFile& recording, std::FILE* out,
                        const std::string& hierarchy, const ExportProgress& progress,
                        const ExportThreads& threads, ExportResult& result) {
    long counted = 0;
    if (!CountLines(recordingPath, threads, counted, result)) return false;
    if (!WriteHeader(out, hierarchy, counted, 0)) return WriteFailed(result, errno);
    if (!WriteFrames(recording, out, progress, threads, result)) return false;
    // The header is already out and cannot be changed: if it promised 100 frames and the second
    // walk met 101, the export has to fail.
    if (counted == result.records) return true;
    result.error = "the recording " + recordingPath + " changed while it was exported";
    return false;
}

bool ExportWrittenLast(LogFile& recording, std::FILE* out, const std::string& hierarchy,
                       const ExportProgress& progress, const ExportThreads& threads, ExportResult& result) {
    // The header goes back to where this export began, which need not be the start of the file.
    std::fpos_t start{};
    const bool headerWritten = std::fgetpos(out, &start) == 0 && WriteHeader(out, hierarchy, 0, kCountWidth);
    if (!headerWritten) return WriteFailed(result, errno);
    if (!WriteFrames(recording, out, progress, threads, result)) return false;
    // The whole header is written again, hierarchy included. Only the digits of the count differ
    // and its length is the same, so the first frame row is not touched. The last seek leaves the
    // stream after the frames instead of in front of them.
    const bool countWritten = std::fsetpos(out, &start) == 0 &&
                              WriteHeader(out, hierarchy, result.records, kCountWidth) &&
                              std::fseek(out, 0, SEEK_END) == 0;
    if (!countWritten) return WriteFailed(result, errno);
    return true;
}

}  // namespace

ExportResult ExportBvh(const std::string& recordingPath, std::FILE* out, BvhFrameCount frameCount,
                       const ExportProgress& progress, const ExportThreads& threads) {
    ExportResult result;
    LogFile recording;
    if (!OpenRecording(recordingPath, recording, result)) return result;
    const Figure figure(Figure::Unseen{});
    const std::string hierarchy = BvhHierarchyText(BvhSkeletonOf(figure));
    const bool exported =
        frameCount == BvhFrameCount::CountedFirst
            ? ExportCountedFirst(recordingPath, recording, out, hierarchy, progress, threads, result)
            : ExportWrittenLast(recording, out, hierarchy, progress, threads, result);
    // Buffered output may fail only when it is flushed, so success is not reported before that. An
    // earlier failure skips the flush and keeps its own message.
    result.ok = exported && (std::fflush(out) == 0 || WriteFailed(result, errno));
    return result;
}
