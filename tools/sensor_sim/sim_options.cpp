/*
 * Turns the command line into a SimOptions or one error message. The parser walks the arguments
 * once, each option taking its value from the same position counter, and checks rules that span
 * several options only after the walk, since their order is free. The first error stops the walk
 * and is the one kept. Callers must look at the error before using the options, which may be half
 * filled when it is set.
 */
#include "sim_options.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Accepts the text only if the whole of it is a number: from_chars stops at the first character
// that does not fit, so "10x" fails the end check. It also takes no leading space or plus sign,
// and reports an out-of-range value as an error.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// Serves for one parse. Handlers report trouble through Fail and still return a value, so each can
// run to its end after an error.
class OptionParser {
public:
    explicit OptionParser(const std::vector<std::string>& args) : arguments(args) {}

    ParsedOptions Parse() {
        // next already points past the option when TakeOption runs, so Value finds the option's
        // value there and steps over it.
        for (next = 0; next < arguments.size() && result.error.empty();) TakeOption(arguments[next++]);
        if (result.error.empty()) CheckCombination();
        return result;
    }

private:
    void TakeOption(const std::string& option) {
        SimOptions& o = result.options;
        if (option == "--help") o.help = true;
        else if (option == "--version") o.version = true;
        else if (option == "--pty") SetOutput(SimOutput::Pty, "");
        else if (option == "--device") SetOutput(SimOutput::Device, Value(option));
        else if (option == "--recording") SetOutput(SimOutput::Recording, Value(option));
        else if (option == "--no-sync") o.sync = false;
        else if (option == "--rate") o.rate = Rate(option);
        else if (option == "--seconds") o.seconds = Seconds(option);
        else if (option == "--frames") o.frames = Count(option);
        else if (option == "--noise") o.noise = Noise(option);
        else if (option == "--seed") Seed(option);
        else if (option == "--motion") Motion(option);
        else Fail("unknown option '" + option + "'");
    }

    // Takes the next argument whatever it looks like, so in "--device --pty" the path is "--pty".
    // With none left, the empty text makes the number and motion handlers fail too, but Fail keeps
    // this message.
    std::string Value(const std::string& option) {
        if (next < arguments.size()) return arguments[next++];
        Fail(option + " needs a value");
        return "";
    }

    // A second output option is refused even if it repeats the first, while for options such as
    // --rate the last one given wins.
    void SetOutput(SimOutput output, const std::string& path) {
        if (result.options.output != SimOutput::None) {
            Fail("choose one output: --pty, --device PATH or --recording FILE");
        }
        result.options.output = output;
        result.options.path = path;
    }

    // A number from `least` to `most`; the message gives the range in `range`'s words.
    double NumberIn(const std::string& option, double least, double most, const std::string& range) {
        const std::string text = Value(option);
        double value = 0.0;
        // Written as a negated "in range" because from_chars also reads "nan", for which every
        // comparison is false; testing value < least || value > most would let it through.
        if (!ParseNumber(text, value) || !(value >= least && value <= most)) {
            Fail(option + " wants " + range + ", not '" + text + "'");
        }
        return value;
    }

    // The upper end is what the line carries, checked once --no-sync is known.
    double Rate(const std::string& option) {
        // The largest finite double as upper bound still refuses "inf".
        return NumberIn(option, minimumRate, std::numeric_limits<double>::max(),
                        "a number of frames per second from 0.1 to 106 (120 with --no-sync)");
    }

    double Seconds(const std::string& option) {
        // NumberIn includes its lower bound, so the smallest positive double stands for "above 0".
        return NumberIn(option, std::numeric_limits<double>::denorm_min(), longestRunSeconds,
                        "a number of seconds above 0 and at most 31536000 (a year)");
    }

    long Count(const std::string& option) {
        const std::string text = Value(option);
        long value = 0;
        if (!ParseNumber(text, value) || value <= 0) {
            Fail(option + " wants a whole number above 0 (at most a year of frames), not '" + text + "'");
        }
        return value;
    }

    double Noise(const std::string& option) {
        return NumberIn(option, 0.0, 1023.0, "a number of counts from 0 to 1023");
    }

    void Seed(const std::string& option) {
        const std::string text = Value(option);
        // Stored straight into the options: from_chars leaves the seed unchanged when it reports
        // an error.
        if (!ParseNumber(text, result.options.seed)) {
            Fail(option + " wants a whole number from 0 to 18446744073709551615, not '" + text + "'");
        }
    }

    void Motion(const std::string& option) {
        const std::string text = Value(option);
        const std::optional<ArmMotionKind> kind = ArmMotion::KindNamed(text);
        if (!kind) Fail("unknown motion '" + text + "' (choose still or wave)");
        else result.options.motion = *kind;
    }

    void CheckCombination() {
        const SimOptions& o = result.options;
        // Help and version need no output, so "--help" alone must pass. Errors found during the
        // walk are still reported first.
        if (o.help || o.version) return;
        // With SYNC 960 / 9 is 106.67, rounded down to 106; without it 960 / 8 is 120.
        const double most = std::floor(lineBytesPerSecond / static_cast<double>(o.BytesPerFrame()));
        if (o.rate && *o.rate > most) {
            Fail("--rate " + Text(*o.rate) + " is more than 9600 baud can carry: at most " +
                 std::to_string(static_cast<int>(most)) + " frames/s");
        } else if (o.seconds && o.frames) {
            Fail("give --seconds or --frames, not both");
        } else if (o.frames && static_cast<double>(*o.frames) / o.Rate() > longestRunSeconds) {
            // At 10 frames/s a year holds 315360000 frames. The rate used is the given one or the
            // line's own, so the highest count changes with --rate and --no-sync.
            Fail("--frames " + std::to_string(*o.frames) + " at " + Text(o.Rate()) +
                 " frames/s last more than a year: at most " +
                 std::to_string(static_cast<long>(longestRunSeconds * o.Rate())) + " frames");
        } else if (o.output == SimOutput::None) {
            Fail("choose an output: --pty, --device PATH or --recording FILE");
        } else if (o.output == SimOutput::Recording && !o.FrameLimit()) {
            // Without a limit WriteRecording would take 0 frames and leave an empty file.
            Fail("--recording needs --seconds or --frames");
        }
    }

    static std::string Text(double value) {
        // to_chars gives the shortest text that reads back as the same value, so 107.5 is shown as
        // "107.5" and not "107.500000"; 32 characters hold any double in this form.
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
        return error == std::errc() ? std::string(text, end) : std::string("?");
    }

    void Fail(const std::string& message) {
        // Later messages are often only consequences of the first, so they are discarded.
        if (result.error.empty()) result.error = message;
    }

    // Held by reference, so the vector must outlive the parser; ParseSimOptions uses the parser
    // within a single expression.
    const std::vector<std::string>& arguments;
    std::size_t next = 0;
    ParsedOptions result;
};

}  // namespace

std::optional<long> SimOptions::FrameLimit() const {
    if (frames) return frames;
    // Rounded up so that the frames cover the whole time: 1 second at the default 106.67 frames/s
    // gives 107 frames, and 0.001 seconds still gives one.
    if (seconds) return static_cast<long>(std::ceil(*seconds * Rate()));
    return std::nullopt;
}

ParsedOptions ParseSimOptions(const std::vector<std::string>& arguments) {
    return OptionParser(arguments).Parse();
}

const char* SimUsage() {
    return "Usage: tarvane-sensor-sim OUTPUT [options]\n"
           "Plays the two-accelerometer sensor unit: frames of a SYNC byte and 8 payload bytes.\n"
           "\n"
           "Output (one of):\n"
           "  --pty              make a pseudo-terminal, print its path on the first line and\n"
           "                     stream to it in real time; stops when its reader closes it\n"
           "  --device PATH      stream in real time to a serial device or terminal (a\n"
           "                     character device; anything else is refused)\n"
           "  --recording FILE   write a recording file instead (one line per 1/60 s tick)\n"
           "\n"
           "Options:\n"
           "  --rate HZ          frames per second, from 0.1 to 106 (120 with --no-sync);\n"
           "                     default: back to back, as fast as the line carries them\n"
           "  --seconds S        stop after S seconds of frames (at most a year)\n"
           "  --frames N         stop after N frames (default: until SIGINT or SIGTERM)\n"
           "  --motion NAME      still or wave (default wave)\n"
           "  --noise COUNTS     standard deviation of the readings' noise (default 1)\n"
           "  --seed N           seed of the noise (default 1)\n"
           "  --no-sync          send the 8 payload bytes without the SYNC byte\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}
