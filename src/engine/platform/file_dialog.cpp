#include "engine/platform/file_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/stop_request.h"

extern char** environ;

namespace {

const char* const kNoProgramError =
    "No file dialog program found: install zenity (GNOME) or kdialog (KDE).";

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string{} : std::string(value);
}

struct ProgramResult {
    bool started = false;
    bool stopped = false;  // ended by the program's own stop
    std::string failure;  // why it could not be started or waited for
    std::string output;   // its standard output, whole
    int waitStatus = 0;
};

// How long a chooser ended by a stop has to go before it is killed outright.
constexpr int kGraceMilliseconds = 300;
constexpr int kPollMilliseconds = 20;

// Its whole standard output, unless a stop comes first: false then.
bool ReadAllUnlessStopped(int fd, std::string& output) {
    char chunk[4096];
    for (;;) {
        if (StopRequested()) return false;
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, kPollMilliseconds);
        if (ready <= 0) {
            if (ready < 0 && errno != EINTR) return true;
            continue;
        }
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0) {
            output.append(chunk, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return true;
        }
    }
}

int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The chooser and anything it started (its own process group) are asked to end, then killed
// if they linger.
int EndGroup(pid_t child) {
    ::kill(-child, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < kGraceMilliseconds; waited += kPollMilliseconds) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ::kill(-child, SIGKILL);  // what it started and left behind
            return status;
        }
        ::usleep(kPollMilliseconds * 1000);
    }
    ::kill(-child, SIGKILL);
    return WaitFor(child);
}

// Starts `path` with `arguments` (no shell), its standard output on `outputFd` and no
// descriptors beyond the standard three. 0, or the error that kept it from starting.
int Spawn(const std::string& path, const std::vector<std::string>& arguments, int outputFd, pid_t& child) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    // Only the standard streams: the files the program holds open stay its own.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The program ignores SIGPIPE for itself; the dialog gets the usual behaviour back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaulted;
    sigemptyset(&defaulted);
    sigaddset(&defaulted, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaulted);
    // A group of its own, for a stop to end it with whatever it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const int spawnError = posix_spawnp(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawnError;
}

// Runs `path` with `arguments`, collects its standard output through a pipe and waits for it
// to end.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& arguments) {
    ProgramResult result;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.failure = std::strerror(errno);
        return result;
    }
    pid_t child = 0;
    const int spawnError = Spawn(path, arguments, pipeEnds[1], child);
    ::close(pipeEnds[1]);
    if (spawnError != 0) {
        ::close(pipeEnds[0]);
        result.failure = std::strerror(spawnError);
        return result;
    }
    result.started = true;
    result.stopped = !ReadAllUnlessStopped(pipeEnds[0], result.output);
    ::close(pipeEnds[0]);
    result.waitStatus = result.stopped ? EndGroup(child) : WaitFor(child);
    return result;
}

DialogAnswer AnswerFrom(const std::string& name, const ProgramResult& run) {
    DialogAnswer answer;
    if (run.stopped) return answer;  // cancelled: the program is ending
    if (!run.started) {
        answer.error = "Could not start the file dialog " + name + ": " + run.failure;
        return answer;
    }
    if (!WIFEXITED(run.waitStatus)) {
        answer.error = "The file dialog " + name + " ended abnormally.";
        return answer;
    }
    const int status = WEXITSTATUS(run.waitStatus);
    if (status == 1) return answer;  // cancelled
    if (status != 0) {
        answer.error = "The file dialog " + name + " failed (exit status " +
                       std::to_string(status) + ").";
        return answer;
    }
    std::string path = run.output;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (path.empty()) {
        answer.error = "The file dialog " + name + " returned no path.";
        return answer;
    }
    answer.confirmed = true;
    answer.path = std::move(path);
    return answer;
}

}  // namespace

FileDialogRunner::FileDialogRunner(std::string programSearchPath, std::string currentDesktop)
    : searchPath(std::move(programSearchPath)), desktop(std::move(currentDesktop)) {}

FileDialogRunner FileDialogRunner::FromEnvironment() {
    return FileDialogRunner(EnvironmentValue("PATH"), EnvironmentValue("XDG_CURRENT_DESKTOP"));
}

FileDialogRunner::Program FileDialogRunner::FindProgram() const {
    const bool onKde = desktop.find("KDE") != std::string::npos;
    for (const char* name : onKde ? std::vector{"kdialog", "zenity"} : std::vector{"zenity", "kdialog"}) {
        std::string path = FindExecutable(name, searchPath);
        if (!path.empty()) return {name, std::move(path)};
    }
    return {};
}

DialogAnswer FileDialogRunner::Ask(DialogKind kind, const std::string& currentName) const {
    const Program program = FindProgram();
    if (program.path.empty()) {
        DialogAnswer answer;
        answer.error = kNoProgramError;
        return answer;
    }
    return AnswerFrom(program.name,
                      RunProgram(program.path, DialogArguments(program.name, kind, currentName)));
}

bool FileDialogRunner::Tell(const std::string& text) const {
    const Program program = FindProgram();
    if (program.path.empty()) return false;
    const ProgramResult run = RunProgram(program.path, MessageArguments(program.name, text));
    return run.started && WIFEXITED(run.waitStatus);
}

bool StartedFromTheDesktop() {
    const bool display = !EnvironmentValue("DISPLAY").empty() || !EnvironmentValue("WAYLAND_DISPLAY").empty();
    return display && ::isatty(STDERR_FILENO) == 0;
}

std::vector<std::string> MessageArguments(const std::string& program, const std::string& text) {
    if (program == "kdialog") return {"--title", "Tarvane", "--error", text};
    return {"--error", "--no-markup", "--title=Tarvane", "--text=" + text};
}

std::string FindExecutable(const std::string& name, const std::string& searchPath) {
    std::size_t start = 0;
    while (start < searchPath.size()) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        // Empty entries would mean the working directory; a dialog is never taken from there.
        if (end > start) {
            const std::string candidate = searchPath.substr(start, end - start) + "/" + name;
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

namespace {

std::string DialogTitle(DialogKind kind) {
    return kind == DialogKind::Save ? "Save the recording as" : "Replay a recording";
}

// The working folder, or the remembered name within it: the choosers would otherwise open
// wherever they opened last, and a name that looks like an option stays a path.
std::string DialogStart(const std::string& currentName) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return currentName;
    if (currentName.empty()) return (folder / "").string();
    return (folder / currentName).string();
}

}  // namespace

std::vector<std::string> DialogArguments(const std::string& program, DialogKind kind,
                                         const std::string& currentName) {
    const bool save = kind == DialogKind::Save;
    const std::string start = DialogStart(currentName);
    if (program == "kdialog") {
        return {"--title", DialogTitle(kind), save ? "--getsavefilename" : "--getopenfilename", start,
                "*.txt|Recordings (*.txt)\n*|All files"};
    }
    std::vector<std::string> arguments{"--file-selection", "--title=" + DialogTitle(kind)};
    if (save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }
    arguments.push_back("--file-filter=Recordings (*.txt) | *.txt");
    arguments.push_back("--file-filter=All files | *");
    arguments.push_back("--filename=" + start);
    return arguments;
}
