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

ExportResult& WriteFailure(ExportResult& result, int error) {
    result.error = std::string("cannot write the BVH: ") + std::strerror(error);
    return result;
}

bool CountLines(const std::string& recordingPath, const ExportThreads& threads, long& lines,
                ExportResult& result) {
    LogFile recording;
    if (!OpenRecording(recordingPath, recording, result)) return false;
    ExportResult counted;
    WalkRecording(recording, {}, {}, threads, counted);
    lines = counted.records;
    return true;
}

bool WriteHeader(std::FILE* out, const Figure& figure, long frames, int countWidth) {
    const std::string hierarchy = BvhHierarchyText(BvhSkeletonOf(figure));
    return std::fputs(hierarchy.c_str(), out) != EOF &&
           std::fprintf(out, "MOTION\nFrames: %-*ld\nFrame Time: 0.0166667\n", countWidth, frames) > 0;
}

}  // namespace

ExportResult ExportBvh(const std::string& recordingPath, std::FILE* out, BvhFrameCount frameCount,
                       const ExportProgress& progress, const ExportThreads& threads) {
    ExportResult result;
    LogFile recording;
    if (!OpenRecording(recordingPath, recording, result)) return result;
    const bool countFirst = frameCount == BvhFrameCount::CountedFirst;
    long counted = 0;
    if (countFirst && !CountLines(recordingPath, threads, counted, result)) return result;
    const Figure figure;
    std::fpos_t start{};
    if (std::fgetpos(out, &start) != 0 && !countFirst) return WriteFailure(result, errno);
    if (!WriteHeader(out, figure, counted, countFirst ? 0 : kCountWidth)) return WriteFailure(result, errno);
    ChunkPipeline<BvhFormatter> lines(out, threads.workers, threads.chunkRows, [] { return BvhFormatter(); });
    RecordingSteps steps;
    BvhArmAngles angles;  // the rest pose until the first frame
    steps.frame = [&angles](const SensorFrame&, const MotionChain& chain) {
        angles = {chain.upper.phi, chain.upper.theta, chain.lower.phi, chain.lower.psi};
    };
    steps.line = [&lines, &angles](const MotionChain&) { lines.Add(angles); };
    // After a failed write the rest would be lost anyway.
    steps.stop = [&lines] { return lines.Failed(); };
    WalkRecording(recording, steps, progress, threads, result);
    if (!lines.Finish()) return WriteFailure(result, lines.WriteError());
    if (countFirst && counted != result.records) {
        result.error = "the recording " + recordingPath + " changed while it was exported";
        return result;
    }
    if (!countFirst) {
        const bool rewritten = std::fsetpos(out, &start) == 0 && WriteHeader(out, figure, result.records, kCountWidth) &&
                               std::fseek(out, 0, SEEK_END) == 0;
        if (!rewritten) return WriteFailure(result, errno);
    }
    if (std::fflush(out) != 0) return WriteFailure(result, errno);
    result.ok = true;
    return result;
}
