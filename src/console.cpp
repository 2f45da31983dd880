/*
 * Turns printed text into wrapped screen lines and a buffered file copy. PrintLine and PrintData
 * go through AddLine, which writes the file before the screen, while Print reaches the screen
 * alone. The last entry of `lines` is the line still being filled; NewLine ends it and drops the
 * oldest when there are too many. Repeats are timed by the clock set through SetClock, so they are
 * reported only as fast as the caller advances it.
 */
#include "console.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/color.h"
#include "engine/gamex.h"
#include "ui/format_buffer.h"

namespace {
constexpr Color kBackground{185, 223, 251};
constexpr Color kTextColor{255, 255, 255};
constexpr std::size_t kFileBufferSize = 64 * 1024;
}  // namespace

// A rectangle too small for one line or one character would leave nowhere for text to go (and
// wrapping would never finish), so the panel keeps at least one of each.
Console::Console(const char* fileName_, int left_, int top_, int right_, int bottom_)
    : left(left_), right(right_), top(top_), bottom(bottom_),
      maxLines(std::max(1, (bottom_ - top_) / kLineSpacing)),
      maxChars(std::max(1, static_cast<int>((right_ - left_) / kCharWidth))),
      lines(1),
      fileName(fileName_),
      fileBuffer(std::make_unique<char[]>(kFileBufferSize)) {
    OpenFileCopy();
}

// The stream goes first: closing it writes out what is still in its buffer.
Console::~Console() { file.reset(); }

void Console::OpenFileCopy() {
    file.reset(std::fopen(fileName.c_str(), "w+"));
    fileSize = 0;
    // The buffer must be set before anything is written to the stream.
    if (file) std::setvbuf(file.get(), fileBuffer.get(), _IOFBF, kFileBufferSize);
}

void Console::Flush() {
    if (file) std::fflush(file.get());
}

// A failing copy (a full disk) only sets the stream's error; the screen still gets the text.
void Console::CopyToFile(std::string_view text) {
    if (!file) return;
    // The 1 is the newline. An empty copy takes even a text over the limit, since starting anew
    // would gain nothing.
    if (fileSize > 0 && fileSize + text.size() + 1 > fileLimit) StartNewFileCopy();
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file.get());
    std::fputc('\n', file.get());
    fileSize += text.size() + 1;
}

void Console::StartNewFileCopy() {
    // Closed before the rename, so that buffered text ends up in the old copy.
    file.reset();
    std::error_code error;
    std::filesystem::rename(fileName, fileName + ".1", error);
    OpenFileCopy();
    if (error && file) {
        const std::string note = "Could not keep the console copy as " + fileName + ".1: " + error.message();
        // The new copy's size is 0 here, so this call cannot start another one.
        CopyToFile(note);
    }
}

void Console::PrintLine(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatBuffer buffer;
    const std::string_view text = buffer.FormatCut(format, args);
    va_end(args);
    // `anyLine` keeps an empty first text from passing as a repeat of the initially empty
    // `lastLine`.
    if (anyLine && text == lastLine) {
        ++untoldRepeats;
        // A line shown at tick 100 and repeated once every tick is next reported at tick 160, as
        // 60 repeats; AddLine then restarts the wait.
        if (clock - lastShownAt >= kRepeatReportTicks) ReportRepeats();
        return;
    }
    EndRepeats();
    lastLine = text;
    anyLine = true;
    AddLine(text);
}

void Console::PrintData(std::string_view text) {
    EndRepeats();
    // The next PrintLine is shown even if it equals the one before the data.
    anyLine = false;
    AddLine(text);
}

void Console::ReportRepeats() {
    AddLine("(repeated " + std::to_string(untoldRepeats) + " times)");
    untoldRepeats = 0;
}

void Console::AddLine(std::string_view text) {
    try {
        CopyToFile(text);
        AddText(std::string(text));
    } catch (...) {
        FailAssertion("no exception while printing", "console");
    }
    // Outside the try, so the screen line ends even when adding its text threw.
    NewLine();
    lastShownAt = clock;
}

void Console::Print(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    AddFormatted(format, args);
    va_end(args);
}

void Console::AddFormatted(const char* format, std::va_list args) {
    try {
        FormatBuffer buffer;
        AddText(std::string(buffer.FormatCut(format, args)));
    } catch (...) {
        FailAssertion("no exception while printing", "console");
    }
}

void Console::AddText(std::string text) {
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t newline = text.find('\n', position);
        if (newline == std::string::npos) {
            AppendToLine(text.substr(position));
            return;
        }
        AppendToLine(text.substr(position, newline - position));
        position = newline + 1;
        NewLine();
    }
}

void Console::AppendToLine(std::string text) {
    if (!text.empty()) GameX.MarkChanged();
    // With maxChars 10 and 7 characters on the line, "abcdef" puts "abc" here and "def" on the
    // next. A text that fits exactly leaves the line full, and the break waits for more text.
    std::size_t room = static_cast<std::size_t>(maxChars) - lines.back().size();
    while (!text.empty()) {
        if (room >= text.size()) {
            lines.back() += text;
            return;
        }
        lines.back().append(text, 0, room);
        text.erase(0, room);
        room = static_cast<std::size_t>(maxChars);
        NewLine();
    }
}

void Console::NewLine() {
    GameX.MarkChanged();
    lines.emplace_back();
    if (lines.size() > static_cast<std::size_t>(maxLines)) {
        lines.pop_front();
    }
}

void Console::ToggleVisible() {
    visible = !visible;
    GameX.MarkChanged();
}

void Console::Draw() const {
    if (!visible) {
        return;
    }
    // These views point into `lines`, so they hold only until the lines next change.
    shownLines.assign(lines.begin(), lines.end());
    const TextPanel panel{{left, top, right, bottom}, kBackground, kTextColor,
                          left + kMargin, top + kMargin, kLineSpacing};
    GameX.Draw().DrawTextPanel(panel, shownLines, textCache);
}
