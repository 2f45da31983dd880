#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// The recording file: one text line per tick that received bytes, each byte as a decimal
// number followed by one space. Written while recording, read back one line per replayed tick.
class LogFile {
public:
    // A line keeps at most this many characters; the rest of a longer line is read and dropped.
    // A line this program writes is at most 1,021 characters (255 times "255 " and the newline),
    // so only hand-made lines of over a megabyte can read differently, and memory stays bounded
    // whatever the file holds.
    static constexpr std::size_t kKeptLineLength = 1u << 20;
    static constexpr std::int32_t kMaxValues = 255;  // one tick's port read at most

    LogFile() = default;
    ~LogFile();  // an open recording gets one newline, which marks its end, and is closed
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool OpenWrite(const char* name);  // created, or emptied if present
    bool OpenRead(const char* name);
    // false when what was written could not all be stored (a full disk shows only here,
    // when the last of the buffer goes out).
    bool Close();
    // false when no file is open or the stream failed.
    bool Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Reads one line into `buffer` (256 bytes) and returns how many values it stored. Returns 0
    // and sets the end once the data ends (end of file, an empty line or a read error); from
    // then on returns 0 without reading until the next OpenRead or Close.
    std::int32_t ReadRecord(std::uint8_t* buffer);
    bool AtEnd() const { return atEnd; }
    bool IsOpen() const { return file.is_open(); }

private:
    enum class LineRead { Line, EndOfData };
    LineRead ReadLine();
    void AppendToText(const char* chunk, std::size_t length);
    void RemoveLastCharacter(bool endsWithNewline);
    std::int32_t ParseValues(std::uint8_t* buffer) const;

    std::fstream file;
    bool writing = false;
    bool atEnd = false;
    // The text of the line being read: its characters before the first NUL, at most
    // kKeptLineLength of them, without the newline.
    std::string text;
    bool textEnded = false;      // a NUL ended the text before the line did
    bool textTruncated = false;  // more of the text followed than was kept
};
