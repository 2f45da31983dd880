/*
 * Starts a program with posix_spawn, gathers its output through one pipe until end-of-file or the
 * deadline, and then reaps it. The settings folder is put into this process's environment during
 * static initialisation, and children receive it through EnvironmentWith unless the caller's extra
 * entries replace it. The temporary folders and file helpers serve tests that look at what a
 * program leaves on disk.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

// No test reads or writes the settings of the user who runs it: the programs the tests start,
// and the program's code run in process, look for theirs in a folder that does not exist. A
// test of the settings names a folder of its own.
[[maybe_unused]] const bool kSettingsOfTheirOwn = [] {
    // The process id keeps the names of test programs running at the same time apart.
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("tarvane-test-settings-" + std::to_string(getpid()) + "-not-there")).string();
    return setenv("XDG_CONFIG_HOME", folder.c_str(), 1) == 0;
}();

// The pointers lead into `texts`, which must outlive them unchanged; the closing null marks the
// end of the array for posix_spawn.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The caller's environment with `extra`'s NAME=VALUE entries in place of those of the same names
// (getenv would find the caller's first).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
    const auto replaced = [&](const std::string& entry) {
        // The '=' stays in the name, so an extra HOME=/x replaces HOME=/root but leaves HOMEPAGE=y
        // alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(extra.begin(), extra.end(),
                           [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!replaced(*entry)) environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// A program ended by SIGKILL (9) gives 128 + 9 = 137, as a shell reports it.
int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, double timeoutSeconds,
                         const std::vector<std::string>& extraEnvironment) {
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copies made on 1 and 2 below do not
    // carry the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order before the program is executed, so a relative
    // `program` is looked up from workingDirectory.
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = EnvironmentWith(extraEnvironment);
    pid_t pid = 0;
    // Both temporary pointer arrays live until the end of this full expression, which covers the
    // call.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                    PointersTo(argv).data(), PointersTo(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held the write end, read would never report end-of-file.
    close(pipeEnds[1]);
    ProcessResult result;
    if (spawned != 0) {
        close(pipeEnds[0]);
        result.output = "could not start " + program;
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    char chunk[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // What was read so far stays in the output; a program still running here ends with status
        // 137.
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd readable{pipeEnds[0], POLLIN, 0};
        // A poll that timed out or was interrupted goes back to the deadline check.
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(pipeEnds[0], chunk, sizeof(chunk));
        // End-of-file comes once the last holder of the write end is gone, which includes
        // processes the program itself started with the same output.
        if (n <= 0) break;
        result.output.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    result.exitStatus = StatusOf(waitStatus);
    return result;
}

std::string BuildProgram(const std::string& name) { return std::string(TARVANE_BINARY_DIR) + "/" + name; }

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// A file that cannot be opened gives no lines, just like an empty one, so callers can poll for a
// file that is yet to appear.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}
