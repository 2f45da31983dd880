// tarvane-export: turns a recording into CSV, one row per decoded frame, or into a BVH
// animation of the figure.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/marks.h"
#include "app/version.h"
#include "export/bvh_export.h"
#include "export/output_file.h"
#include "export/recording_export.h"

namespace {

// Goes to standard error, with exit status 2, when the command line cannot be taken, and is also
// handed to AnswerHelpOrVersion. The column list describes what the CSV holds, so a change to the
// columns or the options has to be made here too.
constexpr const char* kUsage =
    "Usage: tarvane-export RECORDING [-o OUT.csv | -o OUT.bvh] [--format csv|bvh] [--marks FILE]\n"
    "Replays a Tarvane recording through the decoder and the arm model and writes one CSV row\n"
    "per decoded frame to OUT.csv (standard output by default). OUT.csv is replaced only once\n"
    "the export is complete; it may not be the recording itself.\n"
    "\n"
    "Columns:\n"
    "  frame                  frames decoded so far, 1 = the first\n"
    "  record                 the recording's line that completed the frame, 1 = the first\n"
    "  ch1 ch2 ch3            lower-arm readings x, y, z in counts (0-1023, 748 = none)\n"
    "  ch4 ch5 ch6            upper-arm readings x, y, z in counts\n"
    "  upper_phi_deg          upper arm tilt about x, degrees\n"
    "  upper_theta_deg        upper arm tilt towards x, degrees\n"
    "  upper_x upper_y upper_z  upper arm end point, world units (the figure is 175 tall)\n"
    "  lower_acc_x _y _z      lower arm acceleration, counts from the zero level 748\n"
    "                         (x after the high-pass filter)\n"
    "  lower_avg_acc_x        mean of the last four filtered x accelerations, counts\n"
    "  lower_rate             turn rate: lower_psi grows by lower_rate / 120 radians a frame\n"
    "  lower_phi lower_theta lower_psi  lower arm tilts and turn, radians\n"
    "  lower_x lower_y lower_z  lower arm end point, world units\n"
    "  shoulder_phi shoulder_theta elbow_phi elbow_psi  the figure's pose angles, radians\n"
    "  time_s                 (record - 1) / 60: the line's time in the recording, seconds\n"
    "  elbow_flexion_deg      angle between upper and lower arm as the figure shows them,\n"
    "                         degrees (0 = a straight arm)\n"
    "  shoulder_elevation_deg upper arm from straight down, degrees (90 = level, 180 = overhead)\n"
    "  shoulder_plane_deg     direction the arm is raised in, degrees (0 = forward, 90 = to the\n"
    "                         side, negative across the body; 0 while hanging)\n"
    "  forearm_rotation_deg   the lower arm's turn lower_psi, degrees\n"
    "  segment                marks at or before the row's record (0 before the first)\n"
    "Numbers are written as \"%.9g\" writes them, so floats read back exactly.\n"
    "\n"
    "BVH (an output ending in .bvh, or --format bvh): the figure as a skeleton, ROOT Hips,\n"
    "the sensor arm RightArm, RightForeArm, RightHand; one frame per recording line (1/60 s),\n"
    "the figure as Tarvane shows it after that line. Axes: BVH x = world x, BVH y = world z\n"
    "(up), BVH z = -world y (the figure faces +z); one unit is one world unit. Rotations are\n"
    "Z X Y Euler angles in degrees.\n"
    "\n"
    "  -o, --output OUT      write to OUT instead of standard output: BVH when its name\n"
    "                        ends in .bvh, CSV otherwise\n"
    "  --format csv|bvh      write this format, whatever the output's name (standard\n"
    "                        output takes CSV without it)\n"
    "  --marks FILE          CSV: take the marks from FILE instead of RECORDING.marks beside\n"
    "                        the recording (one mark a line: the line it precedes, a space,\n"
    "                        a label)\n"
    "  --help                show this text\n"
    "  --version             show the version\n";

// The command line as given. An empty string stands for "not given" in each field, which is why
// the later steps test with empty() and need no separate flags.
struct Arguments {
    std::string recording;
    std::string output;
    std::string format;  // empty: from the output's name
    std::string marks;  // empty: the file beside the recording
};

// BVH when asked for or when the output's name ends in ".bvh", in any case; CSV otherwise.
bool WantsBvh(const Arguments& arguments) {
    // An explicit format outranks the name: "--format csv -o walk.bvh" writes CSV into walk.bvh.
    if (!arguments.format.empty()) return arguments.format == "bvh";
    const std::string& name = arguments.output;
    // The length test comes first because the pointer steps back four characters from the end: for
    // "walk.BVH", 8 characters, it compares from offset 4. An empty output, meaning standard
    // output, fails the test and gets CSV.
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".bvh") == 0;
}

// Returns false for a command line it cannot take, and main answers that with the usage text. An
// option takes the next argument as its value even if that starts with a dash, and a repeated
// option overwrites the earlier value.
bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-o" || argument == "--output") {
            if (i + 1 >= argc) return false;
            arguments.output = argv[++i];
        } else if (argument == "--format") {
            if (i + 1 >= argc) return false;
            arguments.format = argv[++i];
            // Checked here so that WantsBvh can compare with "bvh" alone and treat the other value
            // as CSV.
            if (arguments.format != "csv" && arguments.format != "bvh") return false;
        } else if (argument == "--marks") {
            if (i + 1 >= argc) return false;
            arguments.marks = argv[++i];
            // An empty name is refused because an empty `marks` already means the file beside the
            // recording.
            if (arguments.marks.empty()) return false;
        } else if (!argument.empty() && argument[0] == '-') {
            // Unknown options end here, and so does a recording whose name starts with a dash;
            // such a file can be given as ./-name.
            return false;
        } else if (arguments.recording.empty()) {
            arguments.recording = argument;
        } else {
            // A second recording is refused, not silently put in place of the first.
            return false;
        }
    }
    // An empty argument also lands in `recording` and leaves it empty, so this catches it as well
    // as a missing one.
    return !arguments.recording.empty();
}

// The carriage return takes the cursor back to the start of the line, so each call overwrites the
// last. The shift by 20 divides by 1048576 and rounds down: 5000000 bytes show as 4 MiB.
void ShowProgress(long frames, std::uint64_t bytesRead) {
    std::fprintf(stderr, "\r%ld frames exported, %llu MiB read", frames,
                 static_cast<unsigned long long>(bytesRead >> 20));
}

// Returns the exit status so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tarvane-export: %s\n", message.c_str());
    return 1;
}

// The marks named, which must be there, or else those beside the recording, if any. A file
// beside that cannot be read, and lines that are not marks, are said and left out.
bool TakeMarks(const Arguments& arguments, std::vector<Mark>& marks, std::string& error) {
    const bool named = !arguments.marks.empty();
    const std::string path = named ? arguments.marks : MarksPathOf(arguments.recording);
    MarksRead read = ReadMarks(path);
    // A missing file is reported through `found`, so for a named file the error text is made here.
    // For the file beside the recording, being absent is no error.
    if (named && !read.found) read.error = std::strerror(ENOENT);
    if (!read.error.empty()) {
        error = "cannot read the marks " + path + ": " + read.error;
        // Only a named file stops the export; otherwise the same message becomes a warning and the
        // export goes on.
        if (named) return false;
        std::fprintf(stderr, "tarvane-export: %s; the rows count no marks\n", error.c_str());
    }
    if (!read.badLines.empty()) std::fprintf(stderr, "tarvane-export: %s\n", BadLinesText(path, read.badLines).c_str());
    marks = std::move(read.marks);
    return true;
}

}  // namespace

// Exit status 0 is a finished export or an answered --help or --version, 1 a failure along the
// way, 2 a bad command line.
int main(int argc, char** argv) {
    // Has to come before ParseArguments, which refuses --help and --version like other options it
    // does not know.
    if (AnswerHelpOrVersion(argc, argv, "tarvane-export", kUsage)) return 0;
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bool bvh = WantsBvh(arguments);
    OutputFile output(bvh ? "BVH" : "CSV");
    std::string error;
    std::vector<Mark> marks;
    // Marks are taken before the output is opened, so a bad --marks file ends the run before a
    // temporary file exists. For BVH they are not read at all.
    if (!bvh && !TakeMarks(arguments, marks, error)) return Fail(error);
    if (!output.Open(arguments.output, arguments.recording, error)) return Fail(error);
    bool progressShown = false;
    ExportProgress progress;
    // `progress` stays empty unless standard error is a terminal, which keeps the overwritten line
    // out of logs.
    if (isatty(STDERR_FILENO) != 0) {
        progress = [&progressShown](long frames, std::uint64_t bytesRead) {
            ShowProgress(frames, bytesRead);
            progressShown = true;
        };
    }
    // A BVH file states its number of frames ahead of the motion data, so how the count gets there
    // is chosen by whether the output is written beside its final place.
    const ExportResult result =
        bvh ? ExportBvh(arguments.recording, output.Stream(),
                        output.WritingBeside() ? BvhFrameCount::WrittenLast : BvhFrameCount::CountedFirst, progress)
            : ExportRecording(arguments.recording, output.Stream(), progress, {}, marks);
    // Ends the progress line, so that an error message starts on a line of its own.
    if (progressShown) std::fputc('\n', stderr);
    // Leaving without Commit lets the destructor of `output` remove the temporary file.
    if (!result.ok) return Fail(result.error);
    // Needed for success: buffered data may reach the disk only here, so a full disk can show up
    // this late.
    if (!output.Commit(error)) return Fail(error);
    return 0;
}
