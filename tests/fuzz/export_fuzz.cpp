// Random file contents exported as a recording, end to end: the export never crashes; it
// finishes with a header and one row per frame, every row with the header's columns; and
// formatting on worker threads in small chunks gives the same text as on one thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/recording_export.h"
#include "fuzz_check.h"
#include "temp_file.h"

namespace {

struct Exported {
    ExportResult result;
    std::string text;
};

Exported Export(const std::string& path, const ExportThreads& threads) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&buffer, &length);
    FuzzCheck(out != nullptr, "an in-memory output can be made");
    Exported exported{ExportRecording(path, out, {}, threads), {}};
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempFile recording("tarvane-export-fuzz");
    recording.Write(data, size);
    const Exported plain = Export(recording.path, ExportThreads{0, 2048});
    FuzzCheck(plain.result.ok, "a readable recording always exports");
    FuzzCheck(CheckRows(plain.text) == plain.result.frames + 1, "a header and one row per frame");
    const Exported threaded = Export(recording.path, ExportThreads{2, 3});
    FuzzCheck(threaded.result.ok && threaded.result.frames == plain.result.frames,
              "threads export the same frames");
    FuzzCheck(threaded.text == plain.text, "threads write the same text");
    return 0;
}
