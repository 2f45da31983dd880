#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/text_panel.h"

// The on-screen message panel: a short list of text lines wrapped by character count, the
// oldest dropped when the panel is full, with every printed message also copied to a file.
class Console {
public:
    struct FileCloser {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };

    // Opens (and empties) the file copy; without it the console works on screen only.
    Console(const char* fileName, int left, int top, int right, int bottom);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Formats, copies the text and a newline to the file and ends the screen line after it. A
    // text longer than the formatting buffer is cut to what it holds. A text equal to the one
    // printed before it is counted instead: while it repeats, "(repeated N times)" stands for
    // the repeats at most once every kRepeatReportTicks of the clock, and the first different
    // text reports the repeats still untold before it.
    void PrintLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line of data (a decoded frame): printed as it is, repeated or not, and it ends a run of
    // repeats of the lines before.
    void PrintData(std::string_view text);
    // Tells the repeats not yet told, as the run's end does.
    void EndRepeats() {
        if (untoldRepeats > 0) ReportRepeats();
    }
    // The time the repeats are counted in, in ticks.
    void SetClock(std::uint64_t ticks) { clock = ticks; }
    // Formats onto the screen only; the line ends only at newlines in the text.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddText(std::string text);       // each "\n" ends the current line
    void AppendToLine(std::string text);  // no newlines; wraps at maxChars
    void NewLine();
    void ToggleVisible();
    void Draw() const;
    // Hands what was copied since the last call to the system, in one write; called at the end
    // of each tick so that a killed program loses at most the tick in progress.
    void Flush();

    static constexpr int kLineSpacing = 15;
    static constexpr double kCharWidth = 7.7;
    static constexpr int kMargin = 10;
    // Past this size the file copy moves to "<name>.1", replacing an older one, and starts
    // anew, so a run keeps at most about twice this much of it.
    static constexpr std::uintmax_t kFileLimit = std::uintmax_t{256} << 20;
    static constexpr std::uint64_t kRepeatReportTicks = 60;

    int left;
    int right;
    int top;
    int bottom;
    int maxLines;
    int maxChars;
    bool visible = false;
    std::deque<std::string> lines;  // oldest first; the last is the current line
    // A C stream, because the program never destroys its console: the C library writes out
    // what is still buffered when the program exits.
    std::unique_ptr<std::FILE, FileCloser> file;
    std::uintmax_t fileLimit = kFileLimit;
    std::uintmax_t fileSize = 0;  // of the current file copy

private:
    // What the last drawing rasterised, so that a line's glyphs are rasterised only once.
    mutable TextPanelCache textCache;
    mutable std::vector<std::string_view> shownLines;

    void AddFormatted(const char* format, std::va_list args);
    void AddLine(std::string_view text);
    void ReportRepeats();
    void OpenFileCopy();
    void CopyToFile(std::string_view text);
    void StartNewFileCopy();

    std::string fileName;
    // The last text PrintLine took, its repeats not yet reported and when the last line of its
    // run was shown.
    std::string lastLine;
    bool anyLine = false;
    std::uint64_t untoldRepeats = 0;
    std::uint64_t clock = 0;
    std::uint64_t lastShownAt = 0;
    // Large enough that one tick's lines, even a busy one's, go out in one write.
    std::unique_ptr<char[]> fileBuffer;
};
