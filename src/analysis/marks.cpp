/*
 * Loads, saves and queries the marks kept in a text file named after its recording. ReadMarks
 * takes the raw text from ReadMarksText and hands it to ParseMarks, whose sorted result is the
 * order SegmentOf searches by. AppendMark works on the raw text instead of parsed marks, so
 * comments and unreadable lines in the file survive. Both writers build the complete new text
 * before passing it to WriteIntoPlace.
 */
#include "analysis/marks.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/files/file_beside.h"

namespace {

// Marks are a few lines a minute; anything near this is not a marks file.
constexpr std::size_t kLargestMarksFile = std::size_t{64} << 20;
constexpr std::size_t kBadLinesNamed = 10;

// "LINE LABEL" or a bare "LINE"; false for anything else.
bool ParseMarkLine(std::string_view text, Mark& mark) {
    const char* const end = text.data() + text.size();
    const auto [after, error] = std::from_chars(text.data(), end, mark.line);
    // from_chars skips no leading blanks and reports overflow, so " 12" and a number beyond 64
    // bits are both refused. Recording lines count from 1, so 0 is refused too.
    if (error != std::errc() || mark.line == 0) return false;
    if (after == end) {
        mark.label.clear();
        return true;
    }
    if (*after != ' ') return false;
    // Only one space is the separator: "12  a" gives the label " a", and "12 " gives an empty one.
    mark.label.assign(after + 1, end);
    return true;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole text of a marks file; a missing one reads as empty with `found` false.
bool ReadMarksText(const std::string& marksPath, std::string& text, bool& found, std::string& error) {
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(marksPath, statusError);
    found = status.type() != std::filesystem::file_type::not_found;
    // Settled before statusError is looked at, because status can set an error code for a path
    // that merely does not exist.
    if (!found) return true;
    if (statusError) {
        error = statusError.message();
        return false;
    }
    // Checked before opening, since fopen on a named pipe would wait for a writer.
    if (status.type() != std::filesystem::file_type::regular) {
        error = "not a regular file";
        return false;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(marksPath.c_str(), "rb"));
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    text.clear();
    char piece[1 << 16];
    std::size_t size = 0;
    while ((size = std::fread(piece, 1, sizeof(piece), file.get())) > 0) {
        text.append(piece, size);
        if (text.size() > kLargestMarksFile) {
            error = "larger than 64 MiB, so not a marks file";
            return false;
        }
    }
    // fread returns 0 at the end of the file and on failure alike; only ferror tells a cut-off
    // read from a whole one.
    if (std::ferror(file.get()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// The leading # makes ParseMarks skip this line.
constexpr const char* kMarksHeader =
    "# line label: the recording's line each mark precedes (1 = the first), then its label\n";

std::string MarkLine(const Mark& mark) { return std::to_string(mark.line) + " " + mark.label + "\n"; }

}  // namespace

std::string MarksPathOf(const std::string& recordingPath) { return recordingPath + ".marks"; }

MarksRead ParseMarks(std::string_view text) {
    MarksRead read;
    read.found = true;
    std::uint64_t number = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // Blank and comment lines count too, so badLines holds the numbers an editor shows.
        ++number;
        // Lines edited on another system end in CR LF; no label ends in CR.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // IsBlank goes first because front() needs a line that is not empty.
        if (IsBlank(line) || line.front() == '#') continue;
        Mark mark;
        if (ParseMarkLine(line, mark)) {
            read.marks.push_back(std::move(mark));
        } else {
            read.badLines.push_back(number);
        }
    }
    // Stable, so marks on the same recording line keep their order in the file.
    std::stable_sort(read.marks.begin(), read.marks.end(),
                     [](const Mark& a, const Mark& b) { return a.line < b.line; });
    return read;
}

MarksRead ReadMarks(const std::string& marksPath) {
    MarksRead failed;
    std::string text;
    if (!ReadMarksText(marksPath, text, failed.found, failed.error)) return failed;
    // A missing file comes back with no marks and an empty error, which tells it from a failed
    // read.
    if (!failed.found) return failed;
    return ParseMarks(text);
}

std::string MarksText(std::span<const Mark> marks) {
    std::string text = kMarksHeader;
    for (const Mark& mark : marks) text += MarkLine(mark);
    return text;
}

bool WriteMarks(const std::string& marksPath, std::span<const Mark> marks, std::string& reason) {
    return WriteIntoPlace(marksPath, MarksText(marks), reason);
}

bool AppendMark(const std::string& marksPath, const Mark& mark, std::string& reason) {
    std::string text;
    bool found = false;
    if (!ReadMarksText(marksPath, text, found, reason)) return false;
    if (!found) text = kMarksHeader;
    // Without this, adding "40 lift" after an unended "12 rest" would give the single mark "12
    // rest40 lift".
    if (!text.empty() && text.back() != '\n') text += '\n';
    // The mark goes last whatever its line; ParseMarks sorts on reading.
    return WriteIntoPlace(marksPath, text + MarkLine(mark), reason);
}

std::uint64_t SegmentOf(std::span<const Mark> marks, std::uint64_t line) {
    const auto after = std::upper_bound(marks.begin(), marks.end(), line,
                                        [](std::uint64_t value, const Mark& mark) { return value < mark.line; });
    return static_cast<std::uint64_t>(after - marks.begin());
}

bool MoveMarksWith(const std::string& from, const std::string& to, std::string& reason) {
    std::error_code error;
    if (std::filesystem::exists(MarksPathOf(from), error)) {
        std::filesystem::rename(MarksPathOf(from), MarksPathOf(to), error);
    } else if (!error) {
        // With no marks to move, those left at the destination would otherwise attach to the
        // recording that takes that name. Removing a file that is not there is no error.
        std::filesystem::remove(MarksPathOf(to), error);
    }
    if (!error) return true;
    reason = error.message();
    return false;
}

std::string BadLinesText(const std::string& marksPath, std::span<const std::uint64_t> badLines) {
    if (badLines.empty()) return {};
    std::string text = marksPath + (badLines.size() == 1 ? ": line " : ": lines ");
    const std::size_t named = std::min(badLines.size(), kBadLinesNamed);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) text += i + 1 == badLines.size() ? " and " : ", ";
        text += std::to_string(badLines[i]);
    }
    if (named < badLines.size()) text += " and " + std::to_string(badLines.size() - named) + " more";
    text += badLines.size() == 1 ? " is" : " are";
    return text + " not a line number and a label, so ignored";
}
