// Random file contents exported as a recording, end to end: the export never crashes; it
// finishes with a header and one row per frame, every row with the header's columns; and
// formatting on worker threads in small chunks gives the same text as on one thread. The BVH
// of the same file has one frame line per recording line, the same with its frame count
// counted first as written last, and the same on worker threads.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "export/bvh_export.h"
#include "export/recording_export.h"
#include "fuzz_check.h"
#include "temp_file.h"

namespace {

struct Exported {
    ExportResult result;
    std::string text;
};

Exported Export(const std::function<ExportResult(std::FILE* out)>& exporter) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&buffer, &length);
    FuzzCheck(out != nullptr, "an in-memory output can be made");
    Exported exported{exporter(out), {}};
    FuzzCheck(std::fclose(out) == 0, "the in-memory output closes");
    exported.text.assign(buffer, length);
    std::free(buffer);
    return exported;
}

std::size_t Count(const std::string& text, std::size_t from, std::size_t to, char wanted) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i) count += text[i] == wanted ? 1 : 0;
    return count;
}

// Every line ends with a newline and holds as many commas as the header; the line count.
long CheckRows(const std::string& text) {
    FuzzCheck(!text.empty() && text.back() == '\n', "the CSV ends with a whole line");
    const std::size_t headerEnd = text.find('\n');
    const std::size_t columns = Count(text, 0, headerEnd, ',');
    long lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        FuzzCheck(Count(text, start, end, ',') == columns, "every row has the header's columns");
        start = end + 1;
    }
    return lines;
}

Exported Csv(const std::string& path, const ExportThreads& threads) {
    return Export([&](std::FILE* out) { return ExportRecording(path, out, {}, threads); });
}

// Into a file: the count written last goes back to its place, which an in-memory stream
// does not keep as a file does.
Exported Bvh(const std::string& path, BvhFrameCount frameCount, const ExportThreads& threads) {
    static const TempFile output("tarvane-export-fuzz-bvh");
    std::FILE* out = std::fopen(output.path.c_str(), "w");
    FuzzCheck(out != nullptr, "the BVH's file can be made");
    Exported exported{ExportBvh(path, out, frameCount, {}, threads), {}};
    FuzzCheck(std::fclose(out) == 0, "the BVH's file closes");
    std::FILE* in = std::fopen(output.path.c_str(), "r");
    FuzzCheck(in != nullptr, "the BVH's file opens");
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) exported.text.append(chunk, got);
    std::fclose(in);
    return exported;
}

// The lines after "Frame Time:", each a whole line.
long BvhFrameLines(const std::string& text) {
    const std::size_t motion = text.find("\nFrame Time: ");
    FuzzCheck(motion != std::string::npos && !text.empty() && text.back() == '\n', "the BVH ends with a whole frame");
    return static_cast<long>(Count(text, motion + 1, text.size(), '\n')) - 1;
}

// The count written last stands padded with spaces in its place.
std::string WithoutCountPadding(std::string text) {
    const std::size_t count = text.find("\nFrames: ");
    FuzzCheck(count != std::string::npos, "the BVH has a frame count");
    std::size_t end = text.find('\n', count + 1);
    while (text[end - 1] == ' ') text.erase(--end, 1);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempFile recording("tarvane-export-fuzz");
    recording.Write(data, size);
    const Exported plain = Csv(recording.path, ExportThreads{0, 2048});
    FuzzCheck(plain.result.ok, "a readable recording always exports");
    FuzzCheck(CheckRows(plain.text) == plain.result.frames + 1, "a header and one row per frame");
    const Exported threaded = Csv(recording.path, ExportThreads{2, 3});
    FuzzCheck(threaded.result.ok && threaded.result.frames == plain.result.frames,
              "threads export the same frames");
    FuzzCheck(threaded.text == plain.text, "threads write the same text");
    const Exported counted = Bvh(recording.path, BvhFrameCount::CountedFirst, ExportThreads{0, 2048});
    FuzzCheck(counted.result.ok && counted.result.records == plain.result.records, "the BVH takes every line");
    FuzzCheck(BvhFrameLines(counted.text) == counted.result.records, "one BVH frame per recording line");
    const Exported last = Bvh(recording.path, BvhFrameCount::WrittenLast, ExportThreads{2, 3});
    FuzzCheck(last.result.ok && WithoutCountPadding(last.text) == counted.text,
              "the count written last and on threads gives the same BVH");
    return 0;
}
