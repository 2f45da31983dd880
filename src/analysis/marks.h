#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Marks of moments in a recording, kept beside it in a text file named like it plus ".marks":
// one mark a line, the recording's line number that the mark precedes (the first line
// recorded at or after it, 1 = the first), one space, the label. Lines starting with # are
// comments; blank lines are skipped.

struct Mark {
    std::uint64_t line = 0;
    std::string label;

    bool operator==(const Mark&) const = default;
};

// What a marks file held: its marks in line order (marks on one line keep the file's order),
// and the numbers of the file's lines that are not marks.
struct MarksRead {
    std::vector<Mark> marks;
    std::vector<std::uint64_t> badLines;
    bool found = false;  // the file exists
    std::string error;   // why an existing file could not be read; empty when it was read
};

// "session1.txt" -> "session1.txt.marks".
std::string MarksPathOf(const std::string& recordingPath);

MarksRead ParseMarks(std::string_view text);
// A missing file is no error: it reads as no marks with `found` false.
MarksRead ReadMarks(const std::string& marksPath);

// The text of a marks file for these marks (a comment line first, saying what the lines are).
std::string MarksText(std::span<const Mark> marks);
// Writes the marks file beside its target and renames it into place; false with the reason.
bool WriteMarks(const std::string& marksPath, std::span<const Mark> marks, std::string& reason);
// Adds one mark at the end of the file as it is now, keeping every line a person wrote there
// (written beside and renamed too); a missing file is begun.
bool AppendMark(const std::string& marksPath, const Mark& mark, std::string& reason);

// The recording's segment that a line lies in: the number of marks at or before it, 0 before
// the first. `marks` in line order.
std::uint64_t SegmentOf(std::span<const Mark> marks, std::uint64_t line);

// The marks of the recording at `from` go with it to `to` (when a recording file is moved or
// renamed): `to`'s old marks file is replaced, or removed when `from` had none. false with
// the reason.
bool MoveMarksWith(const std::string& from, const std::string& to, std::string& reason);

// One sentence naming the bad lines of a marks file, for the console or standard error;
// empty when there are none.
std::string BadLinesText(const std::string& marksPath, std::span<const std::uint64_t> badLines);
