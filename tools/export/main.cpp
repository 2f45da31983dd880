// tarvane-export: turns a recording into CSV, one row per decoded frame.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/recording_export.h"
#include "app/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: tarvane-export RECORDING [-o OUT.csv]\n"
    "Replays a Tarvane recording through the decoder and the arm model and writes one CSV row\n"
    "per decoded frame to OUT.csv (standard output by default).\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

struct Arguments {
    std::string recording;
    std::string output;
};

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-o" || argument == "--output") {
            if (i + 1 >= argc) return false;
            arguments.output = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            return false;
        } else if (arguments.recording.empty()) {
            arguments.recording = argument;
        } else {
            return false;
        }
    }
    return !arguments.recording.empty();
}

void ShowProgress(long frames) { std::fprintf(stderr, "\r%ld frames exported", frames); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts(VersionLine("tarvane-export").c_str());
        return 0;
    }
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::FILE* out = stdout;
    if (!arguments.output.empty()) {
        out = std::fopen(arguments.output.c_str(), "w");
        if (out == nullptr) {
            std::fprintf(stderr, "tarvane-export: cannot create %s: %s\n", arguments.output.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    const ExportResult result =
        ExportRecording(arguments.recording, out, showProgress ? ExportProgress(ShowProgress) : ExportProgress());
    if (showProgress && result.frames > 0) std::fputc('\n', stderr);
    const bool closed = out == stdout || std::fclose(out) == 0;
    if (!result.ok || !closed) {
        std::fprintf(stderr, "tarvane-export: %s\n",
                     result.ok ? "cannot finish writing the CSV" : result.error.c_str());
        return 1;
    }
    return 0;
}
