#include "recording/logfile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "ui/format_buffer.h"

namespace {
// Digits that always fit an unsigned value, so the quick reading cannot overflow.
constexpr std::ptrdiff_t kQuickDigits = 9;
}  // namespace

LogFile::~LogFile() {
    if (file.is_open() && writing) {
        file.put('\n');
    }
    Close();
}

bool LogFile::OpenWrite(const char* name) {
    Close();
    file.open(name, std::ios::in | std::ios::out | std::ios::trunc);
    writing = file.is_open();
    return writing;
}

bool LogFile::OpenRead(const char* name) {
    Close();
    // A folder opens like a file here and then reads as nothing: refuse it as what it is.
    // Checked before opening, because opening a FIFO blocks until a writer comes.
    std::error_code missing;
    const auto status = std::filesystem::status(name, missing);
    if (status.type() == std::filesystem::file_type::directory) {
        errno = EISDIR;
        openFailure = std::strerror(errno);
        return false;
    }
    if (!missing && status.type() != std::filesystem::file_type::regular) {
        openFailure = "not a regular file";
        return false;
    }
    file.open(name, std::ios::in);
    if (!file.is_open()) openFailure = std::strerror(errno);
    readOffset = 0;
    lineStart = 0;
    return file.is_open();
}

bool LogFile::Close() {
    atEnd = false;
    lineOpen = false;
    const bool wasWriting = writing;
    writing = false;
    bool stored = true;
    if (file.is_open()) {
        file.close();
        stored = !(wasWriting && file.fail());
    }
    file.clear();
    return stored;
}

bool LogFile::Write(const char* format, ...) {
    if (!file.is_open()) {
        return false;
    }
    FormatBuffer buffer;
    std::va_list args;
    va_start(args, format);
    const std::string_view formatted = buffer.Format("logfile", format, args);
    va_end(args);
    return static_cast<bool>(file.write(formatted.data(), static_cast<std::streamsize>(formatted.size())));
}

bool LogFile::Flush() {
    if (!file.is_open() || !writing) return true;
    return static_cast<bool>(file.flush());
}

std::int32_t LogFile::ReadRecord(std::uint8_t* buffer, std::size_t byteBudget) {
    if (atEnd) {
        return 0;
    }
    try {
        if (file.is_open()) {
            const LineRead read = ReadLine(byteBudget);
            if (read == LineRead::Line) return ParseValues(buffer);
            if (read == LineRead::Unfinished) return 0;
        }
    } catch (...) {
        // No memory for the line's text: taken like a read error, as the end of the data.
    }
    lineOpen = false;
    atEnd = true;
    return 0;
}

std::int64_t LogFile::Position() {
    if (!file.is_open() || atEnd) {
        return -1;
    }
    return static_cast<std::int64_t>(file.tellg());
}

bool LogFile::SeekTo(std::int64_t position) {
    if (!file.is_open() || position < 0) {
        return false;
    }
    file.clear();
    atEnd = false;
    lineOpen = false;
    readOffset = position;
    lineStart = position;
    return static_cast<bool>(file.seekg(position));
}

void LogFile::StartLine() {
    lineStart = readOffset;
    text.clear();
    textEnded = false;
    textTruncated = false;
    anythingRead = false;
    lineOpen = true;
}

// Reads on in the current line (or a new one), up to and including its newline, in chunks,
// until the line ends or `byteBudget` bytes of it were read in this call. A finished line
// leaves in `text` what the values are parsed from: the line's text less its last character.
LogFile::LineRead LogFile::ReadLine(std::size_t byteBudget) {
    if (!lineOpen) StartLine();
    char chunk[4096];
    for (std::size_t readNow = 0; readNow < byteBudget;) {
        file.getline(chunk, sizeof(chunk));
        const auto count = static_cast<std::size_t>(file.gcount());
        if (file.bad()) {
            return LineRead::EndOfData;
        }
        readNow += count;
        readOffset += static_cast<std::int64_t>(count);
        anythingRead = anythingRead || count > 0;
        if (file.good()) {  // the newline was taken; it counts but is not stored
            AppendToText(chunk, count - 1);
            return EndLine(true);
        }
        AppendToText(chunk, count);
        // Only a chunk that filled up without meeting the newline leaves the line unfinished.
        if (file.eof() || count + 1 < sizeof(chunk)) {
            return EndLine(false);
        }
        file.clear();
    }
    return LineRead::Unfinished;
}

LogFile::LineRead LogFile::EndLine(bool endsWithNewline) {
    lineOpen = false;
    const bool emptyLine = endsWithNewline && !textEnded && (text.empty() || text == "\r");
    if (!anythingRead || emptyLine) {
        return LineRead::EndOfData;
    }
    RemoveLastCharacter(endsWithNewline);
    return LineRead::Line;
}

// The text is what precedes the line's first NUL; beyond kKeptLineLength characters the rest
// of it is dropped.
void LogFile::AppendToText(const char* chunk, std::size_t length) {
    if (textEnded || textTruncated) {
        return;
    }
    const void* nul = std::memchr(chunk, '\0', length);
    const std::size_t textLength = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - chunk) : length;
    const std::size_t room = kKeptLineLength - text.size();
    if (textLength > room) {
        text.append(chunk, room);
        textTruncated = true;
        return;
    }
    text.append(chunk, textLength);
    textEnded = nul != nullptr;
}

// Every line loses its last character: normally the newline, with a CR just before it, as a
// file written on Windows has it; a last line without a newline loses its last real character,
// and a line holding a NUL the character before the NUL.
void LogFile::RemoveLastCharacter(bool endsWithNewline) {
    if (textTruncated || text.empty()) {
        return;  // a dropped character was the last one
    }
    if (!textEnded && endsWithNewline) {
        if (text.back() == '\r') {
            text.pop_back();
        }
        return;
    }
    text.pop_back();
}

// Each value is read like "%d" from where the previous scan left off and counts only when a
// space lies at or after the place where its own scan began; the scan goes on past that space.
std::int32_t LogFile::ParseValues(std::uint8_t* buffer) const {
    std::int32_t count = 0;
    const char* scan = text.c_str();
    while (count < kMaxValues) {
        // The usual value, a few digits and then a space, is read here; anything else is left
        // to strtol and the search for the next space, which decide it as they always have.
        const char* digitsEnd = scan;
        unsigned quick = 0;
        while (digitsEnd - scan < kQuickDigits && *digitsEnd >= '0' && *digitsEnd <= '9') {
            quick = quick * 10 + static_cast<unsigned>(*digitsEnd - '0');
            ++digitsEnd;
        }
        if (digitsEnd != scan && *digitsEnd == ' ') {
            buffer[count++] = static_cast<std::uint8_t>(quick);  // the low 8 bits
            scan = digitsEnd + 1;
            continue;
        }
        char* numberEnd = nullptr;
        const long value = std::strtol(scan, &numberEnd, 10);
        if (numberEnd == scan) {
            break;
        }
        buffer[count] = static_cast<std::uint8_t>(value);  // the low 8 bits
        const char* space = std::strchr(scan, ' ');
        if (space == nullptr) {
            break;
        }
        scan = space + 1;
        ++count;
    }
    return count;
}
