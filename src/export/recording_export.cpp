#include "export/recording_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "export/csv_pipeline.h"
#include "export/csv_row.h"
#include "model/arm_chain.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "model/upper_arm.h"
#include "recording/logfile.h"
#include "recording/record_reader.h"
#include "sensor/frame_decoder.h"

namespace {

constexpr long kProgressEvery = 1L << 16;
constexpr unsigned kMostWorkers = 8;

// The same chain the program builds at start-up. The figure is posed where the rows are
// formatted: its pose depends on nothing but the frame's arm angles.
struct MotionChain {
    Segment root{kRootStart.position, kRootStart.length, nullptr};
    UpperArm upper{kUpperArmStart.position, kUpperArmStart.length, &root};
    LowerArm lower{kLowerArmStart.position, kLowerArmStart.length, &upper};

    MotionChain() { lower.Reset(); }

    void Take(const SensorFrame& frame) {
        upper.Update(frame.accel2);
        lower.Update(frame.accel1);
    }
};

ExportResult& WriteFailure(ExportResult& result, int error) {
    result.error = std::string("cannot write the CSV: ") + std::strerror(error);
    return result;
}

}  // namespace

int ExportThreads::DefaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : static_cast<int>(std::min(cores - 1, kMostWorkers));
}

ExportResult ExportRecording(const std::string& recordingPath, std::FILE* out,
                             const ExportProgress& progress, const ExportThreads& threads) {
    ExportResult result;
    LogFile recording;
    if (!recording.OpenRead(recordingPath.c_str())) {
        result.error = "cannot open " + recordingPath + ": " + recording.OpenFailure();
        return result;
    }
    MotionChain chain;
    FrameDecoder decoder;
    SensorFrame frame;
    if (std::fputs(kCsvHeader, out) == EOF) return WriteFailure(result, errno);
    CsvPipeline rows(out, threads.workers, threads.chunkRows, true);
    RecordReader reader(recording);
    std::span<const std::uint8_t> line;
    while (true) {
        const RecordReader::Next next = reader.Take(line, threads.progressEvery);
        // After a failed write the rest would be lost anyway.
        if (next == RecordReader::Next::End || rows.Failed()) break;
        if (next == RecordReader::Next::Waiting) {
            if (progress) progress(result.frames, reader.BytesRead());
            continue;
        }
        ++result.records;
        for (std::uint8_t byte : line) {
            if (!decoder.Feed(byte, frame)) continue;
            chain.Take(frame);
            ++result.frames;
            rows.Add(CsvRowOfArm(static_cast<std::uint64_t>(result.frames),
                                 static_cast<std::uint64_t>(result.records), frame, chain.upper,
                                 chain.lower));
            if (progress && result.frames % kProgressEvery == 0) progress(result.frames, reader.BytesRead());
        }
    }
    if (!rows.Finish()) return WriteFailure(result, rows.WriteError());
    if (std::fflush(out) != 0) return WriteFailure(result, errno);
    result.ok = true;
    return result;
}
