// Random text read as a marks file: the marks come in line order, each on a line of its own
// of the recording (1 or later), the bad lines are named in order and once, and the marks
// written out read back as they were.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/marks.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const MarksRead read = ParseMarks(text);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    FuzzCheck(read.marks.size() + read.badLines.size() <= lines, "a mark or a bad line takes a line");
    FuzzCheck(std::is_sorted(read.marks.begin(), read.marks.end(),
                             [](const Mark& a, const Mark& b) { return a.line < b.line; }),
              "the marks come in line order");
    FuzzCheck(std::all_of(read.marks.begin(), read.marks.end(), [](const Mark& m) { return m.line >= 1; }),
              "no mark before the first line");
    FuzzCheck(std::adjacent_find(read.badLines.begin(), read.badLines.end(),
                                 [](std::uint64_t a, std::uint64_t b) { return a >= b; }) == read.badLines.end(),
              "bad lines named in order, once each");
    FuzzCheck(read.badLines.empty() || read.badLines.back() <= lines, "bad lines are lines of the file");
    FuzzCheck(BadLinesText("m", read.badLines).empty() == read.badLines.empty(), "bad lines are said");
    const MarksRead again = ParseMarks(MarksText(read.marks));
    FuzzCheck(again.marks == read.marks && again.badLines.empty(), "written marks read back");
    if (!read.marks.empty()) {
        FuzzCheck(SegmentOf(read.marks, read.marks.front().line - 1) == 0 &&
                      SegmentOf(read.marks, read.marks.back().line) == read.marks.size(),
                  "the segments count the marks");
    }
    return 0;
}
