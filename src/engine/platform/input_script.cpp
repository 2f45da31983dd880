/*
 * Turns script text into a list of events ordered by tick. Load turns away unsuitable files, reads
 * the others into memory and hands the text to Parse, which cuts it into lines and gives each one
 * that is not ignored to a fresh LineParser. That parser eats words off the front of its line, so
 * its steps have to run in the order of the fields. The reason for a failure travels up through a
 * string, and Parse puts the line number before it.
 */
#include "engine/platform/input_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/platform/input.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view TrimLeft(std::string_view text) {
    const std::size_t start = text.find_first_not_of(kBlanks);
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// Cuts the next blank-separated word off the front of `rest`.
std::string_view TakeWord(std::string_view& rest) {
    rest = TrimLeft(rest);
    // Without a further blank the search gives npos; the minimum turns that into the remaining
    // length, which remove_prefix needs. " 5 key 30" yields "5" and leaves " key 30".
    const std::size_t end = std::min(rest.find_first_of(kBlanks), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// A whole word as a number: decimal, or hexadecimal after "0x" when allowed.
std::optional<long> ParseNumber(std::string_view word, bool allowHex) {
    int base = 10;
    if (allowHex && (word.starts_with("0x") || word.starts_with("0X"))) {
        word.remove_prefix(2);
        base = 16;
    }
    long value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, failure] = std::from_chars(word.data(), end, value, base);
    // from_chars stops quietly at the first character that is no digit, so "12ab" is caught only
    // by comparing stop with end. A number too large for long comes back as a failure, and a bare
    // "0x" has left an empty word.
    if (word.empty() || failure != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Parses one line and is then used up, since each word taken shortens `rest`. It holds a view, so
// the line's text must outlive it.
class LineParser {
public:
    explicit LineParser(std::string_view lineText) : rest(lineText) {}

    // Fills `event` from the line; false with the reason (without the line number).
    bool Parse(ScriptEvent& event, std::string& reason) {
        const std::string_view tickWord = TakeWord(rest);
        const std::optional<long> tick = ParseNumber(tickWord, false);
        if (!tick) return Fail(reason, "the tick '" + std::string(tickWord) + "' is not a number");
        if (*tick < 1) return Fail(reason, "the tick must be 1 or more");
        event.tick = *tick;
        const std::string_view what = TakeWord(rest);
        if (what.empty()) return Fail(reason, "an event is missing after the tick");
        return ParseEvent(what, event, reason);
    }

private:
    // The && chains read arguments left to right and stop at the first failure, so the reason
    // names the first bad argument. End comes last to reject leftover words.
    bool ParseEvent(std::string_view what, ScriptEvent& event, std::string& reason) {
        using Kind = ScriptEvent::Kind;
        if (what == "key") {
            event.kind = Kind::Key;
            // Only key codes may be hexadecimal: "0x1C" gives 28, while "256" fails as outside
            // 0..255.
            return Int("key code", 0, kKeyCodeCount - 1, true, event.code, reason) && End(reason);
        }
        if (what == "mouse") {
            event.kind = Kind::Mouse;
            return AnyInt("x", event.x, reason) && AnyInt("y", event.y, reason) && End(reason);
        }
        if (what == "down" || what == "up") {
            event.kind = what == "down" ? Kind::Down : Kind::Up;
            return Int("button", 0, kMouseButtonCount - 1, false, event.button, reason) &&
                   End(reason);
        }
        if (what == "move") {
            event.kind = Kind::Move;
            return AnyInt("dx", event.x, reason) && AnyInt("dy", event.y, reason) &&
                   AnyInt("wheel", event.wheel, reason) && End(reason);
        }
        if (what == "dialog") return ParseDialog(event, reason);
        if (what == "dialog-wait") {
            event.kind = Kind::DialogWait;
            return Int("wait", 0, kMaxDialogWaitMilliseconds, false, event.waitMilliseconds, reason) && End(reason);
        }
        if (what == "quit") {
            event.kind = Kind::Quit;
            return End(reason);
        }
        return Fail(reason, "unknown event '" + std::string(what) + "'");
    }

    bool ParseDialog(ScriptEvent& event, std::string& reason) {
        event.kind = ScriptEvent::Kind::Dialog;
        // The separating blanks go; everything after them, inner blanks included, is the path.
        const std::string_view path = TrimLeft(rest);
        if (path.empty()) return Fail(reason, "dialog needs a path or 'cancel'");
        // Only the exact word cancels; a file of that name can still be given as "./cancel". End
        // is not called here because the path takes the rest of the line.
        event.dialogConfirmed = path != "cancel";
        if (event.dialogConfirmed) event.dialogPath = std::string(path);
        return true;
    }

    bool Int(const char* name, long lowest, long highest, bool allowHex, int& value,
             std::string& reason) {
        const std::string_view word = TakeWord(rest);
        if (word.empty()) return Fail(reason, std::string("the ") + name + " is missing");
        const std::optional<long> number = ParseNumber(word, allowHex);
        if (!number) {
            return Fail(reason, std::string("the ") + name + " '" + std::string(word) +
                                    "' is not a number");
        }
        if (*number < lowest || *number > highest) {
            return Fail(reason, std::string("the ") + name + " " + std::string(word) +
                                    " is outside " + std::to_string(lowest) + ".." +
                                    std::to_string(highest));
        }
        // The range check comes first, so the cast loses nothing as long as callers pass bounds
        // that fit an int. On failure `value` keeps what it held.
        value = static_cast<int>(*number);
        return true;
    }

    bool AnyInt(const char* name, int& value, std::string& reason) {
        constexpr long kLimit = 1'000'000;  // far beyond any screen or movement
        return Int(name, -kLimit, kLimit, false, value, reason);
    }

    // Succeeds when only blanks are left on the line.
    bool End(std::string& reason) {
        const std::string_view extra = TrimLeft(rest);
        if (extra.empty()) return true;
        return Fail(reason, "unexpected '" + std::string(extra) + "' at the end");
    }

    // Returns false so that callers can set the reason and leave in one statement.
    static bool Fail(std::string& reason, std::string text) {
        reason = std::move(text);
        return false;
    }

    std::string_view rest;
};

bool IsIgnored(std::string_view line) {
    const std::string_view text = TrimLeft(line);
    return text.empty() || text.front() == '#';
}

}  // namespace

bool InputScript::Parse(std::string_view text, std::string& error) {
    // Cleared before parsing and filled only at the end, so a bad line leaves no events, neither
    // the old ones nor the first part of the new.
    events.clear();
    std::vector<ScriptEvent> parsed;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Ignored lines count too, so the number in an error matches the one an editor shows.
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline takes everything left; removing npos + 1 characters would
        // remove none and the loop would never end.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Files with CRLF line ends keep the '\r' after the cut at '\n'; it is not one of the
        // blanks and would stick to the last word.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (IsIgnored(line)) continue;
        ScriptEvent event;
        std::string reason;
        if (!LineParser(line).Parse(event, reason)) {
            error = "input script line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        parsed.push_back(std::move(event));
    }
    // Lines may be written in any tick order. The stable sort keeps lines of one tick as written,
    // so a "down" before an "up" stays before it; HeadlessPlatform relies on the tick order when
    // it looks only at the next entry.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
    events = std::move(parsed);
    return true;
}

namespace {

// Said before opening: a FIFO or a device would block the open or never end, and a file
// beyond the limit would take memory for nothing. Anything else is left to the open and the
// read, whose errors say the rest.
std::string TooLarge(const std::string& path) { return "cannot read input script " + path + ": larger than 64 MiB"; }

// An empty result means no objection, not that the file can be read.
std::string RefusalOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status kind = std::filesystem::status(path, error);
    // A failed status and a directory both pass, so that the open or the read reports the system's
    // own reason.
    if (error || std::filesystem::is_directory(kind)) return {};
    if (!std::filesystem::is_regular_file(kind)) return "cannot open input script " + path + ": not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > InputScript::kMaxFileBytes) return TooLarge(path);
    return {};
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    // Also empties `error` when there is no objection, so no old message remains after a
    // successful load.
    error = RefusalOf(path);
    if (!error.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open input script " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char chunk[4096];
    std::size_t count = 0;
    // Reading goes on at exactly the limit, so one more chunk can show that the file is larger.
    // The text never exceeds the limit by more than one chunk of 4096 bytes.
    while (text.size() <= kMaxFileBytes && (count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, count);
    }
    // A folder opens like a file and fails only when read.
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        error = "cannot read input script " + path + ": " + std::strerror(readError);
        return false;
    }
    // It grew past the limit after the check.
    if (text.size() > kMaxFileBytes) {
        error = TooLarge(path);
        return false;
    }
    return Parse(text, error);
}
