#include "app/command_line.h"

#include <charconv>

namespace {

bool ParseTickCount(const std::string& text, long& ticks) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, ticks);
    return ec == std::errc() && ptr == end && ticks >= 0;
}

// Options that take a value: where the value goes.
std::string* ValueTarget(const std::string& option, CommandLine& options) {
    if (option == "--input") return &options.inputScript;
    if (option == "--screenshot") return &options.screenshot;
    if (option == "--port") return &options.port;
    if (option == "--replay") return &options.replay;
    if (option == "--csv") return &options.csv;
    if (option == "--workdir") return &options.workFolder;
    return nullptr;
}

bool* FlagTarget(const std::string& option, CommandLine& options) {
    if (option == "--headless") return &options.headless;
    if (option == "--fast") return &options.fast;
    if (option == "--demo") return &options.demo;
    if (option == "--reconnect") return &options.reconnect;
    if (option == "--help" || option == "-h") return &options.help;
    if (option == "--version") return &options.version;
    if (option == "--list-ports") return &options.listPorts;
    return nullptr;
}

std::string CheckCombination(const CommandLine& options, bool portGiven) {
    if (options.fast && !options.headless) return "--fast needs --headless";
    if (!options.inputScript.empty() && !options.headless) return "--input needs --headless";
    if (options.demo && portGiven) return "--demo and --port cannot be used together";
    return {};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    CommandLine& options = result.options;
    bool portGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (bool* flag = FlagTarget(option, options)) {
            *flag = true;
            continue;
        }
        const bool isTicks = option == "--ticks";
        std::string* target = ValueTarget(option, options);
        if (target == nullptr && !isTicks) {
            result.error = "unknown option '" + option + "'";
            return result;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            result.error = option + " needs a value";
            return result;
        }
        const std::string& value = arguments[++i];
        if (isTicks) {
            if (!ParseTickCount(value, options.ticks)) {
                result.error = "--ticks needs a whole number of ticks, not '" + value + "'";
                return result;
            }
            continue;
        }
        *target = value;
        portGiven = portGiven || option == "--port";
    }
    result.error = CheckCombination(options, portGiven);
    result.ok = result.error.empty();
    return result;
}

std::string UsageText() {
    return "Usage: tarvane [options]\n"
           "Shows the arm model driven by the two-accelerometer sensor unit.\n"
           "\n"
           "  --port NAME        serial port of the sensor (default COM1 = /dev/ttyS0;\n"
           "                     COMn means /dev/ttyS(n-1), auto the one USB serial adapter,\n"
           "                     anything else is a device path)\n"
           "  --list-ports       list the machine's serial ports and exit\n"
           "  --reconnect        after a read error, reopen the port about once a second\n"
           "  --demo             run on the built-in simulated sensor\n"
           "  --replay FILE      start by replaying a recording\n"
           "  --csv FILE         write the model's numbers, one CSV row per decoded frame, as\n"
           "                     tarvane-export does (live: frames and ticks since start)\n"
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
