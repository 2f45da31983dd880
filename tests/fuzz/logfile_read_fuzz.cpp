// Random file contents replayed as a recording: every record holds at most 255 values, each
// read takes at least one line, the end, once found, stays, and the lines before it are the
// ones a kept take is said to hold. The record buffer is exactly
// 256 bytes on the heap, so AddressSanitizer stops any write past it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_check.h"
#include "recording/logfile.h"
#include "recording/take_rotation.h"
#include "temp_file.h"

namespace {

constexpr std::size_t kRecordBufferSize = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempFile recording("tarvane-logfile-fuzz");
    recording.Write(data, size);

    LogFile logFile;
    FuzzCheck(logFile.OpenRead(recording.path.c_str()), "the temporary recording opens");
    const auto buffer = std::make_unique<std::uint8_t[]>(kRecordBufferSize);
    // The lines are the newlines and a last line without one; one more read finds the end.
    const auto newlines = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    std::size_t reads = 0;
    while (!logFile.AtEnd()) {
        const std::int32_t count = logFile.ReadRecord(buffer.get());
        FuzzCheck(count >= 0 && count <= LogFile::kMaxValues, "a record holds 0 to 255 values");
        ++reads;
        FuzzCheck(reads <= newlines + 2, "every read takes a line");
    }
    FuzzCheck(logFile.ReadRecord(buffer.get()) == 0 && logFile.AtEnd(), "the end stays");
    FuzzCheck(RecordedLines(recording.path) == reads - 1, "a take's length counts the lines a replay plays");
    return 0;
}
