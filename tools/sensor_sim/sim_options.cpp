#include "sim_options.h"

#include <charconv>
#include <cmath>

namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

class OptionParser {
public:
    explicit OptionParser(const std::vector<std::string>& args) : arguments(args) {}

    ParsedOptions Parse() {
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
        else if (option == "--rate") o.rate = PositiveNumber(option);
        else if (option == "--seconds") o.seconds = PositiveNumber(option);
        else if (option == "--frames") o.frames = Count(option);
        else if (option == "--noise") o.noise = Noise(option);
        else if (option == "--seed") Seed(option);
        else if (option == "--motion") Motion(option);
        else Fail("unknown option '" + option + "'");
    }

    std::string Value(const std::string& option) {
        if (next < arguments.size()) return arguments[next++];
        Fail(option + " needs a value");
        return "";
    }

    void SetOutput(SimOutput output, const std::string& path) {
        if (result.options.output != SimOutput::None) {
            Fail("choose one output: --pty, --device PATH or --recording FILE");
        }
        result.options.output = output;
        result.options.path = path;
    }

    double PositiveNumber(const std::string& option) {
        const std::string text = Value(option);
        double value = 0.0;
        if (!ParseNumber(text, value) || !std::isfinite(value) || value <= 0.0) {
            Fail(option + " wants a number above 0, not '" + text + "'");
        }
        return value;
    }

    long Count(const std::string& option) {
        const std::string text = Value(option);
        long value = 0;
        if (!ParseNumber(text, value) || value <= 0) Fail(option + " wants a whole number above 0, not '" + text + "'");
        return value;
    }

    double Noise(const std::string& option) {
        const std::string text = Value(option);
        double value = 0.0;
        if (!ParseNumber(text, value) || !std::isfinite(value) || value < 0.0 || value > 1023.0) {
            Fail(option + " wants a number of counts from 0 to 1023, not '" + text + "'");
        }
        return value;
    }

    void Seed(const std::string& option) {
        const std::string text = Value(option);
        if (!ParseNumber(text, result.options.seed)) Fail(option + " wants a whole number, not '" + text + "'");
    }

    void Motion(const std::string& option) {
        const std::string text = Value(option);
        const std::optional<ArmMotionKind> kind = ArmMotion::KindNamed(text);
        if (!kind) Fail("unknown motion '" + text + "' (choose still or wave)");
        else result.options.motion = *kind;
    }

    void CheckCombination() {
        const SimOptions& o = result.options;
        if (o.help || o.version) return;
        const double most = std::floor(lineBytesPerSecond / static_cast<double>(o.BytesPerFrame()));
        if (o.rate > most) {
            Fail("--rate " + Text(o.rate) + " is more than 9600 baud can carry: at most " +
                 std::to_string(static_cast<int>(most)) + " frames/s");
        } else if (o.seconds && o.frames) {
            Fail("give --seconds or --frames, not both");
        } else if (o.output == SimOutput::None) {
            Fail("choose an output: --pty, --device PATH or --recording FILE");
        } else if (o.output == SimOutput::Recording && !o.FrameLimit()) {
            Fail("--recording needs --seconds or --frames");
        }
    }

    static std::string Text(double value) {
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
        return error == std::errc() ? std::string(text, end) : std::string("?");
    }

    void Fail(const std::string& message) {
        if (result.error.empty()) result.error = message;
    }

    const std::vector<std::string>& arguments;
    std::size_t next = 0;
    ParsedOptions result;
};

}  // namespace

std::optional<long> SimOptions::FrameLimit() const {
    if (frames) return frames;
    if (seconds) return static_cast<long>(std::ceil(*seconds * rate));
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
           "  --device PATH      stream in real time to a serial device or terminal\n"
           "  --recording FILE   write a recording file instead (one line per 1/60 s tick)\n"
           "\n"
           "Options:\n"
           "  --rate HZ          frames per second (default 50; at most 106, 120 with --no-sync)\n"
           "  --seconds S        stop after S seconds of frames\n"
           "  --frames N         stop after N frames (default: until SIGINT or SIGTERM)\n"
           "  --motion NAME      still or wave (default wave)\n"
           "  --noise COUNTS     standard deviation of the readings' noise (default 1)\n"
           "  --seed N           seed of the noise (default 1)\n"
           "  --no-sync          send the 8 payload bytes without the SYNC byte\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}
