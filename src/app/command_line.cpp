/*
 * Turns the argument list into a CommandLine and supplies the usage text. ParseCommandLine walks
 * the arguments once from left to right: a flag is set through the pointer from FlagTarget, while
 * an option with a value goes to StoreValue, which runs a reader from kNumberOptions or copies the
 * text to where ValueTarget points. The first bad argument ends the walk with an error. Rules
 * between options are checked after the walk, so the order in which they were given does not
 * matter.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "recording/replay_transport.h"

namespace {

// from_chars stops at the first character that does not fit, so the test against the end refuses
// trailing text: "12x" reads 12 and still fails. Empty text, a leading space or plus sign, and a
// number too large for the type fail as well.
template <typename Number>
bool ParseWhole(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    return ec == std::errc() && ptr == end;
}

// Zero is accepted and negatives are refused, so after a successful parse -1 can only mean that
// --ticks was not given.
bool ReadTicks(const std::string& text, CommandLine& options) {
    return ParseWhole(text, options.ticks) && options.ticks >= 0;
}

bool ReadSpeed(const std::string& text, CommandLine& options) {
    double factor = 0.0;
    if (!ParseWhole(text, factor)) return false;
    // SpeedOf yields an index into the replay speeds, not the factor itself; a negative index is
    // taken as a factor that is not on offer.
    options.replaySpeed = ReplayTransport::SpeedOf(factor);
    return options.replaySpeed >= 0;
}

// Seconds into the recording, 60 lines a second, to the nearest line.
bool ReadStart(const std::string& text, CommandLine& options) {
    double seconds = 0.0;
    // from_chars also reads "nan" and "inf". The negated comparison catches NaN, which a plain
    // test for seconds < 0.0 would let through.
    if (!ParseWhole(text, seconds) || !(seconds >= 0.0) || std::isinf(seconds)) return false;
    // For example, 1.51 seconds is 90.6 lines and becomes 91.
    const double lines = std::round(seconds * 60.0);
    // The largest 64-bit integer has no exact double and rounds up to 2^64. Comparing with >=
    // therefore catches each value that the cast could not hold, and those become the largest line
    // number.
    constexpr double kLast = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
    options.replayStartLine =
        lines >= kLast ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(lines);
    return true;
}

// Options whose value is a number: how it is read and what it must be.
struct NumberOption {
    const char* name;
    bool (*read)(const std::string& text, CommandLine& options);
    // Completes the message "needs ..., not '...'" in StoreValue, so it has to read as a noun
    // phrase.
    const char* wanted;
};

constexpr NumberOption kNumberOptions[] = {
    {"--ticks", ReadTicks, "a whole number of ticks"},
    {"--speed", ReadSpeed, "one of 0.25, 0.5, 1, 2, 4 or 8"},
    {"--start", ReadStart, "a number of seconds, 0 or more"}};

// Null tells the callers that the option is not a number option; it may still be a text option or
// unknown.
const NumberOption* NumberTarget(const std::string& option) {
    for (const NumberOption& number : kNumberOptions) {
        if (option == number.name) return &number;
    }
    return nullptr;
}

// Options that take a value: where the value goes.
std::string* ValueTarget(const std::string& option, CommandLine& options) {
    if (option == "--input") return &options.inputScript;
    if (option == "--screenshot") return &options.screenshot;
    if (option == "--port") return &options.port;
    if (option == "--replay") return &options.replay;
    if (option == "--csv") return &options.csv;
    if (option == "--video") return &options.video;
    if (option == "--workdir") return &options.workFolder;
    return nullptr;
}

// Null means that the option is no flag, and the parser goes on to look for one that takes a
// value.
bool* FlagTarget(const std::string& option, CommandLine& options) {
    if (option == "--headless") return &options.headless;
    if (option == "--fast") return &options.fast;
    if (option == "--demo") return &options.demo;
    if (option == "--reconnect") return &options.reconnect;
    if (option == "--help" || option == "-h") return &options.help;
    if (option == "--version") return &options.version;
    if (option == "--list-ports") return &options.listPorts;
    if (option == "--paused") return &options.replayPaused;
    return nullptr;
}

// The options that only say how a replay runs.
bool IsReplayOption(const std::string& option) {
    return option == "--speed" || option == "--start" || option == "--paused";
}

// The value of an option that takes one, where it goes; the error, or empty.
std::string StoreValue(const std::string& option, const std::string& value, CommandLine& options) {
    // Number options have to be dealt with first, because ValueTarget returns null for them. The
    // dereference below relies on the caller having found the option in one of the two lookups.
    if (const NumberOption* number = NumberTarget(option)) {
        if (number->read(value, options)) return {};
        return option + " needs " + number->wanted + ", not '" + value + "'";
    }
    *ValueTarget(option, options) = value;
    return {};
}

// Reports the first broken rule only. An empty replayOption means that no replay-only option was
// given; otherwise it is the first one, named in the message.
std::string CheckCombination(const CommandLine& options, bool portGiven, const std::string& replayOption) {
    if (options.fast && !options.headless) return "--fast needs --headless";
    if (!replayOption.empty() && options.replay.empty()) return replayOption + " needs --replay";
    if (!options.inputScript.empty() && !options.headless) return "--input needs --headless";
    if (!options.video.empty() && options.replay.empty()) return "--video needs --replay";
    // portGiven is needed because the port's text is COM1 by default, which looks the same as an
    // explicit --port COM1.
    if (options.demo && portGiven) return "--demo and --port cannot be used together";
    return {};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    CommandLine& options = result.options;
    // A reference into the result, so the caller also learns whether --port was given.
    bool& portGiven = options.portGiven;
    std::string replayOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (IsReplayOption(option) && replayOption.empty()) replayOption = option;
        if (bool* flag = FlagTarget(option, options)) {
            *flag = true;
            continue;
        }
        if (NumberTarget(option) == nullptr && ValueTarget(option, options) == nullptr) {
            result.error = "unknown option '" + option + "'";
            return result;
        }
        // An empty value counts as a missing one. Any other next argument is taken as the value,
        // even if it looks like an option.
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            result.error = option + " needs a value";
            return result;
        }
        // The increment steps over the value so that the loop does not read it as an option: with
        // "--ticks 60" at index 0, the walk goes on at index 2. A repeated option overwrites its
        // earlier value.
        result.error = StoreValue(option, arguments[++i], options);
        if (!result.error.empty()) return result;
        portGiven = portGiven || option == "--port";
    }
    result.error = CheckCombination(options, portGiven, replayOption);
    // ok becomes true only here, so each early return above leaves it false.
    result.ok = result.error.empty();
    return result;
}

// This text is written by hand and not built from the lookups above, so a new or changed option
// has to be entered here too.
std::string UsageText() {
    return "Usage: tarvane [options]\n"
           "Shows the arm model driven by the two-accelerometer sensor unit.\n"
           "\n"
           "  --port NAME        serial port of the sensor (default COM1 = /dev/ttyS0;\n"
           "                     COMn means /dev/ttyS(n-1), auto the one USB serial adapter,\n"
           "                     none no port at all (for replaying), remembered the port\n"
           "                     chosen in the window last (P) or else auto,\n"
           "                     anything else is a device path; without --port the\n"
           "                     port chosen last, or COM1 when none was)\n"
           "  --list-ports       list the machine's serial ports and exit\n"
           "  --reconnect        after a read error, reopen the port about once a second\n"
           "  --demo             run on the built-in simulated sensor\n"
           "  --replay FILE      start by replaying a recording\n"
           "  --csv FILE         write the model's numbers, one CSV row per decoded frame, as\n"
           "                     tarvane-export does (live: frames and ticks since start)\n"
           "  --video FILE       with --replay: render the replay to an MP4 video (H.264, one\n"
           "                     frame a tick, as the window shows it) and end with it\n"
           "  --speed X          with --replay: replay speed 0.25, 0.5, 1, 2, 4 or 8 (default 1)\n"
           "  --start SECONDS    with --replay: start that far into the recording\n"
           "  --paused           with --replay: start paused\n"
           "  --headless         run without a window (for tests and automation)\n"
           "  --ticks N          end after N ticks (60 ticks per second)\n"
           "  --fast             headless only: run ticks back to back\n"
           "  --input FILE       headless only: scripted input, one 'TICK WHAT ARGS' per line\n"
           "  --screenshot FILE  write the last drawn frame as PNG at exit\n"
           "  --workdir DIR      keep the console copy, the recording and screenshots in DIR\n"
           "                     (made when missing; a leading ~ is the home folder)\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}
