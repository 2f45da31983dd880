#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_process.h"
#include "desktop/x_session.h"
#include "support/process.h"

// What runs beside the program in one window test.
struct WindowRunOptions {
    bool withSensor = true;          // the simulated sensor on a pseudo-terminal, or no port
    std::string motion = "wave";     // the simulator's --motion
    std::string dialogAnswer;        // what the stand-in file chooser answers; empty = cancel
    ScreenSize screen;               // the X server's screen
    std::vector<std::string> arguments;  // the program's, after its --port
};

WindowRunOptions WithoutSensor();
WindowRunOptions WithSensorMotion(const std::string& motion);
WindowRunOptions AnsweringDialogsWith(const std::string& path);
WindowRunOptions OnAScreenOf(int width, int height);

// The real program with its SDL window on a private X server: the simulated sensor streams to
// it, a stand-in `zenity` answers its file dialogs, and xdotool gives it real keyboard and
// mouse input. Everything it started is killed when it goes, whatever the test found.
class TarvaneWindow {
public:
    // Throws std::runtime_error, with the programs' output, when any part does not come up.
    explicit TarvaneWindow(const WindowRunOptions& options);
    ~TarvaneWindow();
    TarvaneWindow(const TarvaneWindow&) = delete;
    TarvaneWindow& operator=(const TarvaneWindow&) = delete;

    // The program's working directory.
    std::string WorkFile(const std::string& name) const { return base.Path() + "/work/" + name; }
    std::string BaseFile(const std::string& name) const { return base.File(name); }
    WindowId Window() const { return window; }
    const XSession& Session() const { return session; }
    // What the program printed so far.
    std::string ProgramOutput() const;
    // The arguments the stand-in file chooser was started with, one call per line.
    std::vector<std::string> DialogCalls() const;

    // Real input through the X server (XTest), to the focused window; xdotool key names.
    void Key(const std::string& keys) const;
    void MoveTo(int x, int y) const;  // window coordinates
    void Click(int x, int y) const;   // left button
    void Press(int xdotoolButton) const;
    void Release(int xdotoolButton) const;
    void MoveBy(int dx, int dy) const;
    void TurnWheel(int xdotoolButton, int notches) const;

    // The window as the server shows it; throws when it cannot be read.
    Screenshot Capture() const;
    // Writes `shot` as a PNG beside the test's temporary folder (which goes with the test) and
    // returns its path, for the failure message.
    std::string KeepAsEvidence(const Screenshot& shot) const;

    // The sensor goes away: the simulator ends and the line hangs up.
    void StopSensor();
    bool ProgramRunning() { return program->Running(); }
    std::optional<int> WaitForProgramExit(double timeoutSeconds) {
        return program->WaitForExit(timeoutSeconds);
    }

private:
    void Xdotool(const std::vector<std::string>& arguments) const;
    std::string StartSensor(const WindowRunOptions& options);
    void WriteDialogStandIn() const;
    void FindWindow();

    TempDir base;
    XSession session;
    std::unique_ptr<SpawnedProcess> sensor;
    std::unique_ptr<SpawnedProcess> program;
    WindowId window = 0;
    mutable int evidenceCount = 0;
};
