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

    // A call that reads at most this much of a line: the rest of the line waits for the next.
    static constexpr std::size_t kWholeLine = SIZE_MAX;

    bool OpenWrite(const char* name);  // created, or emptied if present
    // Only a regular file: anything else (a FIFO, a device) might block or never end. Without
    // blocking, false with the reason in OpenFailure().
    bool OpenRead(const char* name);
    const std::string& OpenFailure() const { return openFailure; }
    // false when what was written could not all be stored (a full disk shows only here,
    // when the last of the buffer goes out).
    bool Close();
    // false when no file is open or the stream failed.
    bool Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Hands what was written since the last call to the system; false when it could not all
    // be stored.
    bool Flush();
    // Reads one line into `buffer` (256 bytes) and returns how many values it stored. Returns 0
    // and sets the end once the data ends (end of file, an empty line or a read error); from
    // then on returns 0 without reading until the next OpenRead or Close. A call that has read
    // `byteBudget` bytes of a line not yet ended returns 0 with LineUnfinished() set, and the
    // next call goes on with that line: a replay tick stays short whatever the file holds.
    std::int32_t ReadRecord(std::uint8_t* buffer, std::size_t byteBudget = kWholeLine);
    bool LineUnfinished() const { return lineOpen; }
    bool AtEnd() const { return atEnd; }
    // Where the next line of a file open for reading begins, -1 when that is not known; and
    // back to such a place, which also ends the end of the data.
    std::int64_t Position();
    bool SeekTo(std::int64_t position);
    // Where the line read last (or being read) began; once the data has ended, where the end
    // was found, which a file that grows goes on from.
    std::int64_t LineStart() const { return lineStart; }
    bool IsOpen() const { return file.is_open(); }

private:
    enum class LineRead { Line, Unfinished, EndOfData };
    LineRead ReadLine(std::size_t byteBudget);
    void StartLine();
    LineRead EndLine(bool endsWithNewline);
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
    bool lineOpen = false;       // a line is being read over several calls
    bool anythingRead = false;   // of the line being read
    std::int64_t readOffset = 0;  // bytes of the file before the next one read
    std::int64_t lineStart = 0;
    std::string openFailure;
};
