// The sentences that say why a port would not open, on stand-ins for each kind of failure.
#include "sensor/port_trouble.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <optional>

#include "sensor/serial_port.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace {

// It starts with a space because it is appended straight after the full stop of the sentence
// before it.
const char* const kChooseAPort = " Name one with --port NAME; --list-ports describes them.";

PortInfo Port(const std::string& path, bool usb) {
    PortInfo port;
    port.path = path;
    port.usb = usb;
    return port;
}

// Handed to ExplainOpenFailure as the function that lists ports, so the expected sentences do not
// depend on what the machine has plugged in.
std::vector<PortInfo> TwoPorts() { return {Port("/dev/ttyS4", false), Port("/dev/ttyUSB0", true)}; }

// Makes a real attempt to open the port and explains the error code that attempt left behind. An
// open that succeeds returns text no case expects, so it shows up as a failed comparison.
std::string WhyItFails(const std::string& portName) {
    SerialPort port;
    if (port.Open(portName) == S_OK) return "it opened";
    return ExplainOpenFailure(portName, port.LastError(), TwoPorts).commandLine;
}

// The kernel's own name for the process, which it cuts to 15 characters; a long test binary name
// therefore appears shortened here, not as it was typed.
std::string OwnProgramName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A pseudo-terminal whose slave side is still locked: opening it fails with EIO, as a serial
// device without hardware behind it does.
class LockedPty {
public:
    // No unlockpt follows, and that keeps the slave locked. O_NOCTTY stops the terminal from
    // becoming the controlling terminal of the test.
    LockedPty() : master(posix_openpt(O_RDWR | O_NOCTTY)) {
        // Starts empty, so that slavePath is an empty string when no master could be opened.
        char name[PATH_MAX] = "";
        if (master >= 0) ptsname_r(master, name, sizeof(name));
        slavePath = name;
    }
    ~LockedPty() { close(master); }
    // A copy would close the same descriptor a second time.
    LockedPty(const LockedPty&) = delete;
    LockedPty& operator=(const LockedPty&) = delete;

    std::string slavePath;

private:
    int master;
};

// What each case needs kept alive while the port is tried.
struct StandIns {
    TempDir dir;
    // Optional, because only the case that needs a terminal creates one, with emplace.
    std::optional<PseudoTerminal> pty;
    std::optional<LockedPty> locked;
    // Declared last and so destroyed first, while the terminal it has opened still exists.
    SerialPort holder;
};

struct Expectation {
    std::string port;
    std::string words;
};

// `make` runs inside the test body, not when the cases are registered, so files and terminals
// exist only while their case runs. `failure` becomes part of the test's name and may hold only
// letters, digits and underscores.
struct FailureCase {
    const char* failure;
    std::function<Expectation(StandIns&)> make;
};

class PortOpenFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PortOpenFailure, IsExplainedInWords) {
    StandIns standIns;
    const Expectation expected = GetParam().make(standIns);
    EXPECT_EQ(WhyItFails(expected.port), expected.words);
}

const std::string kPortsHere = std::string(kChooseAPort) + " Serial ports here: /dev/ttyS4, /dev/ttyUSB0.";

INSTANTIATE_TEST_SUITE_P(
    EachFailure, PortOpenFailure,
    testing::Values(
        FailureCase{"Missing",
                    [](StandIns& s) {
                        // Nothing is written at this path, so the open fails with ENOENT.
                        const std::string port = s.dir.File("ttyUSB9");
                        return Expectation{port, port + ": No such file or directory." + kPortsHere};
                    }},
        FailureCase{"NoHardware",
                    [](StandIns& s) {
                        const std::string port = s.locked.emplace().slavePath;
                        return Expectation{port, port + ": no serial hardware behind " + port + "." + kPortsHere};
                    }},
        FailureCase{"HeldByAnotherProgram",
                    [](StandIns& s) {
                        // The holder lives in this same process, so the PID and program name in
                        // the sentence are the test's own. EXPECT is used because a fatal
                        // assertion cannot leave a function that returns a value.
                        const std::string port = s.pty.emplace().SlavePath();
                        EXPECT_EQ(s.holder.Open(port), S_OK);
                        return Expectation{port, port + ": in use by PID " + std::to_string(getpid()) + " (" +
                                                     OwnProgramName() +
                                                     "). Close that program, or name another port with --port NAME."};
                    }},
        FailureCase{"NullDevice",
                    [](StandIns&) {
                        // A character device but no terminal: the sentence advises naming a port,
                        // yet leaves out the list of ports.
                        return Expectation{"/dev/null", std::string("/dev/null: not a serial port.") + kChooseAPort};
                    }},
        FailureCase{"PlainFile",
                    [](StandIns& s) {
                        const std::string port = s.dir.File("port with spaces");
                        WriteWholeFile(port, "");
                        return Expectation{port, port + ": not a serial port." + kChooseAPort};
                    }},
        FailureCase{"ComName",
                    [](StandIns&) {
                        // COM numbers count from 1 and ttyS numbers from 0, so COM300 becomes
                        // ttyS299. The sentence gives both names, as the user typed only the
                        // first.
                        return Expectation{"COM300", "COM300 is /dev/ttyS299: No such file or directory." + kPortsHere};
                    }},
        FailureCase{"AnythingElse",
                    [](StandIns& s) {
                        // An error without a sentence of its own gets just the system's text, with
                        // no advice after it.
                        return Expectation{s.dir.Path(), s.dir.Path() + ": Is a directory."};
                    }}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.failure); });

// Both the console's words and the window's come from one look at the machine's ports.
TEST(PortOpenFailureBothWays, ListsThePortsOnceForBoth) {
    TempDir dir;
    const std::string port = dir.File("ttyUSB9");
    int listed = 0;
    // ENOENT is passed in directly, without trying to open anything. The lambda counts its calls,
    // so building each text from its own listing would give 2.
    const TroubleWords words = ExplainOpenFailure(port, ENOENT, [&listed] {
        ++listed;
        return TwoPorts();
    });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(words.commandLine, port + ": No such file or directory." + kPortsHere);
    EXPECT_EQ(words.window, port + ": No such file or directory. Press P to choose a port. Serial ports here: "
                                   "/dev/ttyS4, /dev/ttyUSB0.");
}

TEST(PortOpenFailureBothWays, NamesTheHolderInBoth) {
    PseudoTerminal pty;
    SerialPort holder;
    ASSERT_EQ(holder.Open(pty.SlavePath()), S_OK);
    SerialPort port;
    // Has to fail before going on, since the words below are built from the error this attempt
    // leaves.
    ASSERT_NE(port.Open(pty.SlavePath()), S_OK);
    const TroubleWords words = ExplainOpenFailure(pty.SlavePath(), port.LastError(), TwoPorts);
    const std::string start = pty.SlavePath() + ": in use by PID " + std::to_string(getpid()) + " (" + OwnProgramName() +
                              "). Close that program, or ";
    EXPECT_EQ(words.commandLine, start + "name another port with --port NAME.");
    EXPECT_EQ(words.window, start + "press P to choose another port.");
}

// An ID without an entry in the user database is shown as its number. The entry lies in storage
// that later lookups may overwrite, so the name is copied out at once.
std::string UserName(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* entry = getgrgid(gid);
    return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

constexpr char kCannotTry[] = "cannot try: no user without access";

// The words for `port` as a user who may not open it: a child process, dropped to nobody
// when the test runs as root (who may open anything).
std::string WhyItFailsForAnotherUser(const std::string& port) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Groups go first and the user last: after setuid the process no longer has the right to
        // change its groups. A test not run as root stays the user it is.
        const bool dropped = geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
        // If this user can open the port after all, there is no refusal to explain, and the marker
        // text tells the parent to skip.
        const std::string words = dropped && access(port.c_str(), R_OK | W_OK) != 0 ? WhyItFails(port) : kCannotTry;
        const ssize_t written = write(pipeEnds[1], words.data(), words.size());
        // Leaves without running exit handlers or flushing buffers copied from the parent, which
        // would print its pending output twice.
        _exit(written == static_cast<ssize_t>(words.size()) ? 0 : 1);
    }
    // While the parent held this write end, the loop below would never see the end of the pipe.
    close(pipeEnds[1]);
    std::string words;
    char chunk[512];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof(chunk))) > 0;) words.append(chunk, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return words;
}

TEST(PortPermission, NamesOwnerGroupAndModeAndTheGroupToJoin) {
    PseudoTerminal pty;
    const std::string port = pty.SlavePath();
    // The usual owner of serial devices, where the machine has it.
    if (const group* dialout = getgrnam("dialout"); geteuid() == 0 && dialout != nullptr) {
        ASSERT_EQ(chown(port.c_str(), 0, dialout->gr_gid), 0);
    }
    ASSERT_EQ(chmod(port.c_str(), 0060), 0);  // only the group may use it
    struct stat facts {};
    ASSERT_EQ(stat(port.c_str(), &facts), 0);
    const std::string groupName = GroupName(facts.st_gid);
    // The mode reads as c for a character device, --- for the owner, rw- for the group and --- for
    // others, which is 0060. An owner is refused too, even as a member of the group, because the
    // owner's bits are checked first.
    std::string expected = port + ": Permission denied; owned by " + UserName(facts.st_uid) + ":" + groupName +
                           ", c---rw----.";
    // For group 0 no advice to join is expected.
    if (facts.st_gid != 0) expected += " Join its group with 'sudo adduser $USER " + groupName + "', then log in again.";

    const std::string words = WhyItFailsForAnotherUser(port);
    if (words == kCannotTry) GTEST_SKIP() << kCannotTry;
    EXPECT_EQ(words, expected);
}

}  // namespace
