/*
 * Starts child programs in process groups of their own, waits for them with a time limit and ends
 * them along with what is left in the group. The SpawnedProcess constructor turns a ChildSetup
 * into posix_spawn actions; after that Running, WaitForExit, Stop and Kill learn of the exit
 * through Reap, which stores it in `exitStatus`, since a child's exit can be collected only once.
 * CleanEnvironment and CallerPath prepare what a child is given, and RunCommand joins the pieces
 * into one run with captured output.
 */
#include "desktop/desktop_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/platform/file_dialog.h"
#include "support/process.h"

extern char** environ;

namespace {

// Names a child must not take over from the caller: the session's own take their place.
const char* const kSessionVariables[] = {
    "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "SDL_VIDEODRIVER", "PATH",
};

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

bool IsSessionVariable(const std::string& name) {
    for (const char* variable : kSessionVariables) {
        if (name == variable) return true;
    }
    return false;
}

// The pointers refer into `texts`, which must outlive them unchanged; the closing null marks the
// end of the list for posix_spawn.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    // Follows the shell's convention, so a child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// posix_spawn attributes and file actions, released however the start ends.
class SpawnPlan {
public:
    explicit SpawnPlan(const ChildSetup& setup) {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // Group 0 means a new group numbered like the child's pid, which is what lets kill(-pid)
        // reach the child and whatever it started in that group.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // File actions run in the order added, so a relative output path is opened inside the
        // working directory.
        posix_spawn_file_actions_addchdir_np(&actions, setup.workingDirectory.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const std::string output = setup.outputPath.empty() ? "/dev/null" : setup.outputPath;
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // dup2 onto the same number clears close-on-exec, which is what passes it on.
        if (setup.inheritedFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, setup.inheritedFd, setup.inheritedFd);
        }
    }
    ~SpawnPlan() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

SpawnedProcess::SpawnedProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const ChildSetup& setup) {
    const SpawnPlan plan(setup);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = setup.environment;
    const int failure = posix_spawn(&pid, program.c_str(), &plan.actions, &plan.attributes,
                                    PointersTo(argv).data(), PointersTo(environment).data());
    if (failure != 0) {
        pid = -1;
        throw std::runtime_error("could not start " + program);
    }
}

SpawnedProcess::~SpawnedProcess() { Kill(); }

void SpawnedProcess::Kill() {
    if (!Running()) return;
    kill(-pid, SIGKILL);
    // Blocks until the killed child is collected, so no zombie stays behind and `exitStatus` is
    // set on return.
    Reap(0);
}

void SpawnedProcess::Stop(double graceSeconds) {
    if (!Running()) return;
    // Only the child itself is asked to end; if it does so in time, Reap clears its group and the
    // Kill below finds nothing to do.
    kill(pid, SIGTERM);
    WaitForExit(graceSeconds);
    Kill();
}

// Not a plain query: it collects a finished child on the way. The checks before Reap keep waitpid
// from being called without a child or after the exit is known.
bool SpawnedProcess::Running() { return pid > 0 && !exitStatus && !Reap(WNOHANG); }

bool SpawnedProcess::Reap(int options) {
    int waitStatus = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(pid, &waitStatus, options);
    } while (reaped < 0 && errno == EINTR);
    if (reaped != pid) return false;
    exitStatus = StatusOf(waitStatus);
    // What the child left running in its group (a dialog, say) goes with it.
    kill(-pid, SIGKILL);
    return true;
}

std::optional<int> SpawnedProcess::WaitForExit(double timeoutSeconds) {
    PollUntil([this] { return !Running(); }, timeoutSeconds, 0.005);
    return exitStatus;
}

std::vector<std::string> CleanEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!IsSessionVariable(NameOf(*entry))) environment.emplace_back(*entry);
    }
    for (const std::string& entry : overrides) {
        // Erasing first keeps one entry per name, so of two overrides for the same name the later
        // wins.
        std::erase_if(environment, [&](const std::string& kept) { return NameOf(kept) == NameOf(entry); });
        environment.push_back(entry);
    }
    return environment;
}

std::string CallerPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr && path[0] != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
}

std::string FindOnCallerPath(const std::string& name) { return FindExecutable(name, CallerPath()); }

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, double timeoutSeconds) {
    const TempDir outputDir;
    ChildSetup setup;
    setup.environment = environment;
    setup.outputPath = outputDir.File("output.txt");
    SpawnedProcess child(program, arguments, setup);
    CommandResult result;
    // Taken before Kill, so a run that hits the time limit leaves the status empty instead of
    // reporting 137.
    result.exitStatus = child.WaitForExit(timeoutSeconds);
    child.Kill();
    result.output = ReadWholeFile(setup.outputPath);
    return result;
}

bool PollUntil(const std::function<bool()>& condition, double timeoutSeconds, double intervalSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    const auto interval = std::chrono::duration<double>(intervalSeconds);
    while (Clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(interval);
    }
    // One last look, so a condition met during the final sleep still counts and a timeout of 0
    // tests once.
    return condition();
}
