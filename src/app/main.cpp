// tarvane: the arm-motion sensor tool.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_options.h"
#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/command_line.h"
#include "app/kept_files.h"
#include "app/remembered_port.h"
#include "app/replay_video.h"
#include "app/simulator_port.h"
#include "app/version.h"
#include "app/work_folder.h"
#include "console.h"
#include "engine/files/folder_lock.h"
#include "engine/gamex.h"
#include "engine/main_loop.h"
#include "engine/platform/file_dialog.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/input_script.h"
#include "engine/platform/sdl_platform.h"
#include "engine/text/font.h"
#include "export/live_csv.h"
#include "sensor/port_list.h"

namespace {

std::unique_ptr<Platform> MakePlatform(const CommandLine& options, std::string& error) {
    if (!options.headless) return std::make_unique<SdlPlatform>();
    InputScript script;
    if (!options.inputScript.empty() && !script.Load(options.inputScript, error)) return nullptr;
    return std::make_unique<HeadlessPlatform>(script, options.fast);
}

int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "tarvane: %s\n", message.c_str());
    return status;
}

// Started from the desktop's menu nobody reads standard error, so a run that was to open a
// window also says why it could not start in the desktop's own message box.
int FailToStart(const CommandLine& options, const std::string& message, int status) {
    Fail(message, status);
    if (!options.headless && StartedFromTheDesktop()) {
        FileDialogRunner::FromEnvironment().Tell("Tarvane could not start: " + message + ".");
    }
    return status;
}

int ListPorts() {
    std::string error;
    const std::vector<PortInfo> ports = TryListMachinePorts(error);
    if (!error.empty()) return Fail(error, 1);
    for (const std::string& line : PortListLines(ports)) std::puts(line.c_str());
    // A list that did not reach its reader, a full disk say, is no list.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return Fail(std::string("cannot write the port list: ") + std::strerror(errno), 1);
    }
    return 0;
}

// What the run reads or keeps, which an output of the run must not replace.
std::vector<KeptFile> KeptByTheRun(const CommandLine& options) {
    std::vector<KeptFile> kept = WorkingFiles();
    kept.push_back({options.replay, "the recording to replay"});
    kept.push_back({options.inputScript, "the input script"});
    kept.push_back({options.csv, "the --csv file"});
    return kept;
}

// A screenshot written at exit must not replace what the run reads or keeps.
std::string ScreenshotRefusal(const CommandLine& options) {
    if (options.screenshot.empty()) return {};
    return RefusalToReplace("--screenshot", options.screenshot, KeptByTheRun(options));
}

// Nor a video, nor the screenshot either.
std::string VideoRefusal(const CommandLine& options) {
    if (options.video.empty()) return {};
    std::vector<KeptFile> kept = KeptByTheRun(options);
    kept.push_back({options.screenshot, "the --screenshot file"});
    return RefusalToReplace("--video", options.video, kept);
}

// The port given, the simulator for --demo, or else the one chosen in the window last time:
// COM1 when none was, "auto" for --port remembered. A settings file that cannot be read is
// said here and on the console, and the start goes on without it.
std::string PortToOpen(const CommandLine& options) {
    if (options.demo) return kSimulatedPortName;
    const bool askedForRemembered = options.port == kRememberedPortName;
    if (options.portGiven && !askedForRemembered) return options.port;
    const std::string remembered = RememberedPort(appOptions.settingsProblem);
    if (!appOptions.settingsProblem.empty()) std::fprintf(stderr, "tarvane: %s\n", appOptions.settingsProblem.c_str());
    if (!remembered.empty()) return remembered;
    return askedForRemembered ? "auto" : options.port;
}

int Run(const CommandLine& options) {
    // Held to the end: a second program here would empty this one's working files.
    FolderLock folderLock;
    std::string holder;
    if (!folderLock.Take(".", holder)) {
        return FailToStart(options, "this folder is in use by " + holder + "; start tarvane in another folder", 1);
    }
    Font font;
    std::string error;
    if (!font.Load(error)) return FailToStart(options, error, 1);
    std::unique_ptr<Platform> platform = MakePlatform(options, error);
    if (!platform) return FailToStart(options, error, 2);
    error = ScreenshotRefusal(options);
    if (error.empty()) error = VideoRefusal(options);
    if (!error.empty()) return FailToStart(options, error, 1);
    // Opened before the CSV is made, which a refusal should not leave behind.
    ReplayVideo video;
    if (!options.video.empty() && !video.Open(options, error)) return FailToStart(options, error, 1);
    if (!options.csv.empty() && !liveCsv.Open(options.csv, options.replay, error)) return FailToStart(options, error, 1);
    appOptions.portName = PortToOpen(options);
    if (appOptions.portName == kSimulatedPortName) {
        if (!StartSimulator(error)) return FailToStart(options, error, 1);
        appOptions.portName = SimulatorDevice();
    }
    appOptions.reconnect = options.reconnect;
    appOptions.replayFile = options.replay;
    appOptions.replaySpeed = options.replaySpeed;
    appOptions.replayStartLine = options.replayStartLine;
    appOptions.replayPaused = options.replayPaused;
    GameX.Attach(platform.get(), &font);
    LoopOptions loop;
    loop.maxTicks = options.ticks;
    loop.screenshotPath = options.screenshot;
    if (!options.video.empty()) loop.recorder = &video;
    const int status = RunMainLoop(*platform, {GameInit, GameRun, GameDraw, GameStill}, loop);
    // The run's last failed reads are counted, not yet told.
    if (debugConsole != nullptr) debugConsole->EndRepeats();
    StopSimulator();
    return status;
}

// Paths given on the command line mean what they meant where the program was started, also
// after --workdir moved it elsewhere.
void AnchorToStartFolder(CommandLine& options) {
    for (std::string* path :
         {&options.inputScript, &options.screenshot, &options.replay, &options.csv, &options.video}) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(*path, error);
        if (!path->empty() && !error) *path = absolute.string();
    }
}

int RunIn(CommandLine options) {
    if (options.workFolder.empty()) return Run(options);
    AnchorToStartFolder(options);
    std::string error;
    if (!EnterWorkFolder(options.workFolder, error)) return FailToStart(options, error, 1);
    return Run(options);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok) {
        std::fprintf(stderr, "tarvane: %s\nTry 'tarvane --help'.\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::puts(VersionLine("tarvane").c_str());
        return 0;
    }
    if (parsed.options.listPorts) return ListPorts();
    return RunIn(parsed.options);
}
