/*
 * Runs the program once in a private X session and drives its window through xdotool. Construction
 * does the whole start in a fixed order: the working directories and the dialog script, then the
 * simulated sensor, whose first output line names the port, then the program, then the wait for a
 * drawn window. The window id found last is what pointer moves and screenshots refer to
 * afterwards. A step that fails throws std::runtime_error with the output at hand, so a
 * constructed object has a window that has shown a frame.
 */
#include "desktop/tarvane_window.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace {

// Applies to the sensor's start and to the window's separately, so a slow construction can wait
// for nearly twice this.
constexpr double kStartSeconds = 10.0;
constexpr Color kViewGrey{100, 100, 100};

// Stands in for the desktop's file chooser: notes how it was called and gives the test's
// answer, or cancels (exit status 1) when there is none.
const char* const kDialogStandIn =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$*\" >> \"$TARVANE_TEST_DIALOG_LOG\"\n"
    "[ -n \"$TARVANE_TEST_DIALOG_ANSWER\" ] || exit 1\n"
    "printf '%s\\n' \"$TARVANE_TEST_DIALOG_ANSWER\"\n";

// Text without a newline counts as no line yet: "/dev/pts/3" gives "", "/dev/pts/3\n" gives the
// path. A caller polling a growing file thus never takes a half-written name.
std::string FirstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string{} : text.substr(0, end);
}

// The first window id in xdotool's output, which also carries X errors about windows that
// went away while it looked; 0 when there is none.
WindowId FirstWindowId(const std::string& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return std::stoul(line);
    }
    return 0;
}

}  // namespace

WindowRunOptions WithoutSensor() {
    WindowRunOptions options;
    options.withSensor = false;
    return options;
}

WindowRunOptions WithSensorMotion(const std::string& motion) {
    WindowRunOptions options;
    options.motion = motion;
    return options;
}

WindowRunOptions AnsweringDialogsWith(const std::string& path) {
    WindowRunOptions options;
    options.dialogAnswer = path;
    return options;
}

WindowRunOptions OnAScreenOf(int width, int height) {
    WindowRunOptions options;
    options.screen = {width, height};
    return options;
}

TarvaneWindow::TarvaneWindow(const WindowRunOptions& options) : session(options.screen) {
    std::filesystem::create_directory(base.File("work"));
    std::filesystem::create_directory(base.File("bin"));
    WriteDialogStandIn();
    const std::string port = options.withSensor ? StartSensor(options) : "/dev/no-such-port";
    ChildSetup setup;
    setup.workingDirectory = base.File("work");
    setup.outputPath = base.File("program.txt");
    // The script's directory goes in together with the two variables the script reads. An empty
    // dialogAnswer makes it exit with 1, as a cancelled dialog does.
    setup.environment = session.Environment(
        base.File("bin"), {"TARVANE_TEST_DIALOG_LOG=" + base.File("dialog-calls.txt"),
                           "TARVANE_TEST_DIALOG_ANSWER=" + options.dialogAnswer});
    std::vector<std::string> arguments = {"--port", port};
    // The run's own arguments follow the port, so a test passing "--port none" gives the program
    // both --port options, its own last.
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    program = std::make_unique<SpawnedProcess>(BuildProgram("tarvane"), arguments, setup);
    // If this throws, the destructor does not run, but the members already built are destroyed,
    // and SpawnedProcess then kills its process group.
    FindWindow();
}

TarvaneWindow::~TarvaneWindow() = default;

void TarvaneWindow::WriteDialogStandIn() const {
    const std::string path = base.File("bin/zenity");
    WriteWholeFile(path, kDialogStandIn);
    chmod(path.c_str(), 0755);
}

std::string TarvaneWindow::StartSensor(const WindowRunOptions& options) {
    ChildSetup setup;
    setup.outputPath = base.File("sensor.txt");
    setup.environment = session.Environment();
    sensor = std::make_unique<SpawnedProcess>(BuildProgram("tarvane-sensor-sim"),
                                              std::vector<std::string>{"--pty", "--motion", options.motion},
                                              setup);
    std::string port;
    // The condition stores each reading in port. The wait also ends when the sensor exits, and an
    // empty port afterwards means that no complete line was read.
    PollUntil([&] { return !(port = FirstLine(ReadWholeFile(setup.outputPath))).empty() || !sensor->Running(); },
              kStartSeconds);
    if (port.empty()) {
        throw std::runtime_error("the simulated sensor named no device: " + ReadWholeFile(setup.outputPath));
    }
    return port;
}

// A window counts once it has shown the first frame: the grey of the 3D view is there, at a
// point clear of the figure, the notices and the buttons, wherever the window's size has put it.
void TarvaneWindow::FindWindow() {
    std::optional<Screenshot> shot;
    const bool drawn = PollUntil(
        [&] {
            // An exited program ends the wait early; the check after the poll tells this from
            // success.
            if (!program->Running()) return true;
            // Asks the session directly, because the member Xdotool throws on a nonzero exit
            // status, and a search that finds nothing yet is normal here.
            window = FirstWindowId(session.Xdotool({"search", "--onlyvisible", "--name", "^Tarvane$"}).output);
            if (window == 0) return false;
            shot = session.Capture(window);
            // Multiplying before dividing keeps the integer scaling from becoming 0: a 640 x 384
            // window is read at (20, 300).
            return shot && shot->width > 0 && shot->height > 0 &&
                   shot->At(40 * shot->width / 1280, 600 * shot->height / 768) == kViewGrey;
        },
        kStartSeconds, 0.05);
    if (!drawn || !program->Running()) {
        throw std::runtime_error("no window named Tarvane showed a frame" +
                                 (shot ? "; screenshot: " + KeepAsEvidence(*shot) : std::string{}) +
                                 "; the program said: " + ProgramOutput());
    }
    Xdotool({"windowfocus", "--sync", std::to_string(window)});
    // The pointer starts at the screen's centre, over a chart of the centred window: once the
    // chart holds samples there, its hairline's age would change the picture every tick. The
    // tests point where they mean to.
    Xdotool({"mousemove", "0", "0"});
}

// Does nothing in a run without a sensor. Otherwise the sensor has two seconds after SIGTERM
// before its group is killed.
void TarvaneWindow::StopSensor() {
    if (sensor) sensor->Stop(2.0);
}

std::string TarvaneWindow::ProgramOutput() const { return ReadWholeFile(base.File("program.txt")); }

std::vector<std::string> TarvaneWindow::DialogCalls() const { return ReadLines(base.File("dialog-calls.txt")); }

void TarvaneWindow::Xdotool(const std::vector<std::string>& arguments) const {
    const CommandResult result = session.Xdotool(arguments);
    if (result.exitStatus != 0) {
        std::string command = "xdotool";
        for (const std::string& argument : arguments) command += " " + argument;
        throw std::runtime_error(command + " failed: " + result.output);
    }
}

// Names no window, so the keys go to whichever has the focus; FindWindow gives it to the program's
// window.
void TarvaneWindow::Key(const std::string& keys) const { Xdotool({"key", keys}); }

void TarvaneWindow::MoveTo(int x, int y) const {
    Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
}

void TarvaneWindow::Click(int x, int y) const {
    MoveTo(x, y);
    Xdotool({"click", "1"});
}

// Acts where the pointer is and leaves the button down until Release, so a drag is MoveTo, Press,
// MoveBy, Release.
void TarvaneWindow::Press(int xdotoolButton) const { Xdotool({"mousedown", std::to_string(xdotoolButton)}); }

void TarvaneWindow::Release(int xdotoolButton) const { Xdotool({"mouseup", std::to_string(xdotoolButton)}); }

void TarvaneWindow::MoveBy(int dx, int dy) const {
    // The "--" ends the options; without it a negative distance such as -5 would be read as one.
    Xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
}

void TarvaneWindow::TurnWheel(int xdotoolButton, int notches) const {
    Xdotool({"click", "--repeat", std::to_string(notches), "--delay", "20", std::to_string(xdotoolButton)});
}

Screenshot TarvaneWindow::Capture() const {
    std::optional<Screenshot> shot = session.Capture(window);
    if (!shot) throw std::runtime_error("the window's pixels could not be read");
    return *std::move(shot);
}

// Puts the file beside the base directory, not in it: a base of /tmp/run gives
// /tmp/run-screenshot-1.png. A failed save is returned as text, so that the message being built
// still gets out.
std::string TarvaneWindow::KeepAsEvidence(const Screenshot& shot) const {
    const std::string path = base.Path() + "-screenshot-" + std::to_string(++evidenceCount) + ".png";
    std::string error;
    if (!shot.SaveAsPng(path, error)) return "(not saved: " + error + ")";
    return path;
}
