/*
 * Runs FileDialogRunner against shell scripts that play zenity and kdialog, so no window opens. A
 * script records its arguments and prints an answer; the runner turns output and exit status into
 * a DialogAnswer, which is a confirmed path, a cancel (not confirmed, no error) or a failure with
 * an error text. Later tests use the printed answer to report what the dialog process inherited.
 * Signal handling and the stop request belong to the whole process, so the tests that change them
 * restore them.
 */
#include "engine/platform/file_dialog.h"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/stop_request.h"
#include "support/child_process.h"
#include "support/process.h"

namespace {

// A folder of stand-in dialog programs that record their arguments, one per line, print a
// fixed answer and end with a fixed status (a negative one: killed by that signal).
class StandInDialogs {
public:
    // The answer is pasted between single quotes in the script, so it must not contain one itself.
    void Install(const std::string& program, const std::string& answer, int exitStatus) {
        // A status of -9 becomes "kill -9 $$": the shell kills itself, and the runner sees a
        // signal instead of an exit code.
        const std::string ending = exitStatus < 0 ? "kill -" + std::to_string(-exitStatus) + " $$"
                                                  : "exit " + std::to_string(exitStatus);
        // The redirection empties the file at every run, so it holds the last call's arguments.
        const std::string script = "#!/bin/sh\n"
                                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                   ArgumentsFile(program) + "'\nprintf '%s' '" + answer +
                                   "'\n" + ending + "\n";
        // Written before the chmod: the search for a program passes over a file that is not
        // executable.
        WriteWholeFile(dir.File(program), script);
        ::chmod(dir.File(program).c_str(), 0755);
    }
    std::string ArgumentsFile(const std::string& program) const { return dir.File(program + ".args"); }
    std::vector<std::string> ArgumentsOf(const std::string& program) const {
        // An argument that contains a newline reads back as two entries, as kdialog's filter does.
        return ReadLines(ArgumentsFile(program));
    }
    bool Ran(const std::string& program) const {
        return std::filesystem::exists(ArgumentsFile(program));
    }
    // Only the stand-ins: a zenity or kdialog of the machine's own must not answer.
    std::string SearchPath() const { return dir.Path(); }
    const TempDir& Dir() const { return dir; }

private:
    TempDir dir;
};

// The runner hands names on as absolute paths; an empty name gives the working folder with a slash
// at the end.
std::string InWorkingFolder(const std::string& name) { return (std::filesystem::current_path() / name).string(); }

TEST(FileDialog, ZenitySaveConfirmsAPathWithSpaces) {
    StandInDialogs dialogs;
    dialogs.Install("zenity", "/tmp/my logs/arm one.txt\n", 0);
    const DialogAnswer answer =
        FileDialogRunner(dialogs.SearchPath(), "GNOME").Ask(DialogKind::Save, "old name.txt");
    EXPECT_TRUE(answer.error.empty()) << answer.error;
    EXPECT_TRUE(answer.confirmed);
    // The newline the program printed is gone, the spaces are kept.
    EXPECT_EQ(answer.path, "/tmp/my logs/arm one.txt");
    EXPECT_EQ(dialogs.ArgumentsOf("zenity"),
              (std::vector<std::string>{"--file-selection", "--title=Save the recording as", "--save",
                                        "--confirm-overwrite", "--file-filter=Recordings (*.txt) | *.txt",
                                        "--file-filter=All files | *", "--filename=" + InWorkingFolder("old name.txt")}));
}

TEST(FileDialog, TellShowsTheTextAsAnErrorAndWaitsForIt) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
    };
    // The text carries tags on purpose: they must reach both programs unchanged, and zenity is
    // told not to interpret them.
    const Case cases[] = {
        {"zenity", {"--error", "--no-markup", "--title=Tarvane", "--text=No <b>room</b> here."}},
        {"kdialog", {"--title", "Tarvane", "--error", "No <b>room</b> here."}},
    };
    for (const Case& c : cases) {
        StandInDialogs dialogs;
        dialogs.Install(c.program, "", 0);
        EXPECT_TRUE(FileDialogRunner(dialogs.SearchPath(), "").Tell("No <b>room</b> here.")) << c.program;
        // Reading the file straight away works because Tell returns after the program has ended.
        EXPECT_EQ(dialogs.ArgumentsOf(c.program), c.arguments);
    }
    // A new, empty folder has neither program, so nothing can show the text.
    EXPECT_FALSE(FileDialogRunner(TempDir().Path(), "").Tell("nobody shows this"));
}

TEST(FileDialog, ZenityOpenAndAnEmptyName) {
    StandInDialogs dialogs;
    dialogs.Install("zenity", "/tmp/a.txt\n", 0);
    const FileDialogRunner runner(dialogs.SearchPath(), "");
    EXPECT_TRUE(runner.Ask(DialogKind::Open, "a.txt").confirmed);
    const std::vector<std::string> openArguments = {"--file-selection", "--title=Replay a recording",
                                                    "--file-filter=Recordings (*.txt) | *.txt",
                                                    "--file-filter=All files | *"};
    // The three questions differ in their last argument alone, which is replaced from here on.
    std::vector<std::string> expected = openArguments;
    expected.push_back("--filename=" + InWorkingFolder("a.txt"));
    EXPECT_EQ(dialogs.ArgumentsOf("zenity"), expected);
    // With no name yet it opens in the working folder; an absolute name stays as it is.
    EXPECT_TRUE(runner.Ask(DialogKind::Open, "").confirmed);
    expected.back() = "--filename=" + InWorkingFolder("");
    EXPECT_EQ(dialogs.ArgumentsOf("zenity"), expected);
    EXPECT_TRUE(runner.Ask(DialogKind::Open, "/srv/takes/b.txt").confirmed);
    expected.back() = "--filename=/srv/takes/b.txt";
    EXPECT_EQ(dialogs.ArgumentsOf("zenity"), expected);
}

TEST(FileDialog, KdialogWhenItIsTheOneInstalled) {
    StandInDialogs dialogs;
    dialogs.Install("kdialog", "/home/u/rec.txt\n", 0);
    // The desktop prefers zenity, but kdialog is the one installed and must be used.
    const FileDialogRunner runner(dialogs.SearchPath(), "GNOME");
    EXPECT_EQ(runner.Ask(DialogKind::Save, "rec.txt").path, "/home/u/rec.txt");
    // The filter's two lines are one argument: recordings, then all files.
    EXPECT_EQ(dialogs.ArgumentsOf("kdialog"),
              (std::vector<std::string>{"--title", "Save the recording as", "--getsavefilename",
                                        InWorkingFolder("rec.txt"), "*.txt|Recordings (*.txt)", "*|All files"}));
    // A name that looks like an option reaches kdialog as a path.
    EXPECT_TRUE(runner.Ask(DialogKind::Open, "-odd.txt").confirmed);
    EXPECT_EQ(dialogs.ArgumentsOf("kdialog"),
              (std::vector<std::string>{"--title", "Replay a recording", "--getopenfilename",
                                        InWorkingFolder("-odd.txt"), "*.txt|Recordings (*.txt)", "*|All files"}));
}

TEST(FileDialog, TheDesktopChoosesWhenBothAreInstalled) {
    StandInDialogs dialogs;
    // Different answers tell which program ran.
    dialogs.Install("zenity", "/z\n", 0);
    dialogs.Install("kdialog", "/k\n", 0);
    EXPECT_EQ(FileDialogRunner(dialogs.SearchPath(), "KDE").Ask(DialogKind::Open, "").path, "/k");
    // The desktop can be a colon-separated list; without KDE in it, zenity is chosen.
    EXPECT_EQ(FileDialogRunner(dialogs.SearchPath(), "ubuntu:GNOME").Ask(DialogKind::Open, "").path,
              "/z");
}

TEST(FileDialog, ExitStatusOneIsACancel) {
    StandInDialogs dialogs;
    dialogs.Install("zenity", "", 1);
    const DialogAnswer answer =
        FileDialogRunner(dialogs.SearchPath(), "").Ask(DialogKind::Save, "x.txt");
    EXPECT_FALSE(answer.confirmed);
    // The empty error is what tells a cancel from a failure.
    EXPECT_TRUE(answer.error.empty()) << answer.error;
}

TEST(FileDialog, FailuresAreReportedNotTakenForAnswers) {
    struct Case {
        const char* output;
        int status;
        const char* error;
    };
    // Two cases print a path and still fail, so the ending counts before the output. In the last,
    // stripping the newline leaves nothing, which is an error even with status 0.
    const Case kCases[] = {
        {"", 5, "The file dialog zenity failed (exit status 5)."},
        {"/tmp/x\n", 255, "The file dialog zenity failed (exit status 255)."},
        {"/tmp/x\n", -9, "The file dialog zenity ended abnormally."},
        {"", 0, "The file dialog zenity returned no path."},
        {"\n", 0, "The file dialog zenity returned no path."},
    };
    for (const Case& failure : kCases) {
        StandInDialogs dialogs;
        dialogs.Install("zenity", failure.output, failure.status);
        const DialogAnswer answer =
            FileDialogRunner(dialogs.SearchPath(), "").Ask(DialogKind::Open, "");
        EXPECT_FALSE(answer.confirmed) << failure.error;
        EXPECT_EQ(answer.error, failure.error);
    }
}

TEST(FileDialog, KeepsALongPathWholeAndStripsOnlyTheFinalNewline) {
    StandInDialogs dialogs;
    // 9021 characters, more than one read of 4096 or 8192 bytes returns, and the space at the end
    // belongs to the path.
    const std::string longPath = "/tmp/" + std::string(9000, 'a') + "/end with space ";
    dialogs.Install("zenity", longPath + "\n", 0);
    const DialogAnswer answer = FileDialogRunner(dialogs.SearchPath(), "").Ask(DialogKind::Save, "");
    EXPECT_EQ(answer.path, longPath);
}

TEST(FileDialog, WithoutEitherProgramSaysWhatToInstall) {
    StandInDialogs dialogs;
    // Named right but not executable: not a program.
    WriteWholeFile(dialogs.Dir().File("zenity"), "#!/bin/sh\nexit 0\n");
    const DialogAnswer answer =
        FileDialogRunner(dialogs.Dir().Path(), "").Ask(DialogKind::Open, "a.txt");
    EXPECT_FALSE(answer.confirmed);
    EXPECT_EQ(answer.error, "No file dialog program found: install zenity (GNOME) or kdialog (KDE).");
    // An empty search path gives the same message as a folder without a usable program.
    EXPECT_EQ(FileDialogRunner("", "").Ask(DialogKind::Save, "").error, answer.error);
}

// The dialog gets the standard streams only: no file the program holds open (the console's
// copy, a recording) stays open in it.
TEST(FileDialog, TheDialogInheritsNoOtherDescriptor) {
    StandInDialogs dialogs;
    const std::string heldPath = dialogs.Dir().File("held.txt");
    const int held = ::open(heldPath.c_str(), O_WRONLY | O_CREAT, 0644);  // no O_CLOEXEC
    // Below 3 it would be a standard stream, which the dialog does get.
    ASSERT_GE(held, 3);
    // The script's shell expands $$, so this looks into the dialog's own descriptors, not the
    // test's.
    const std::string fdPath = "/proc/$$/fd/" + std::to_string(held);
    // The result is printed as if it were the chosen path, so it comes back in `answer.path`.
    WriteWholeFile(dialogs.Dir().File("zenity"),
                   "#!/bin/sh\nif [ -e " + fdPath + " ]; then echo /inherited; else echo /closed; fi\n");
    ::chmod(dialogs.Dir().File("zenity").c_str(), 0755);
    const DialogAnswer answer = FileDialogRunner(dialogs.SearchPath(), "").Ask(DialogKind::Open, "");
    ::close(held);
    EXPECT_EQ(answer.path, "/closed") << answer.error;
}

TEST(FileDialog, TheDialogDoesNotInheritTheIgnoredBrokenPipe) {
    StandInDialogs dialogs;
    // Prints the shell's mask of ignored signals in hexadecimal, with a slash in front to look
    // like a path.
    WriteWholeFile(dialogs.Dir().File("zenity"),
                   "#!/bin/sh\nawk '/^SigIgn:/ { print \"/\" $2 }' /proc/$$/status\n");
    ::chmod(dialogs.Dir().File("zenity").c_str(), 0755);
    struct sigaction ignore {};
    // An ignored signal stays ignored across exec, unlike one with a handler, so the runner has to
    // reset it for the dialog.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGPIPE, &ignore, &previous);
    const DialogAnswer answer = FileDialogRunner(dialogs.SearchPath(), "").Ask(DialogKind::Open, "");
    // Restored before the first assertion, which may leave the test early.
    sigaction(SIGPIPE, &previous, nullptr);
    ASSERT_TRUE(answer.confirmed) << answer.error;
    const unsigned long ignored = std::stoul(answer.path.substr(1), nullptr, 16);
    // Signal n is bit n - 1 of the mask: SIGPIPE is 13, so bit 12, or 0x1000.
    EXPECT_EQ(ignored & (1UL << (SIGPIPE - 1)), 0UL) << answer.path;
}

TEST(FileDialog, FindExecutableSkipsEmptyAndMissingEntries) {
    StandInDialogs dialogs;
    dialogs.Install("zenity", "", 0);
    // The two leading colons make empty entries, which a shell would take as the current folder.
    EXPECT_EQ(FindExecutable("zenity", "::/no/such/dir:" + dialogs.Dir().Path()),
              dialogs.Dir().File("zenity"));
    EXPECT_EQ(FindExecutable("zenity", "/no/such/dir"), "");
}

// Gone, or only waiting to be reaped by whoever reaps orphans here.
bool Ended(const std::string& pidFile) {
    const std::vector<std::string> pid = ReadLines(pidFile);
    // No process id written yet: the process has not started, so it cannot have ended.
    if (pid.empty()) return false;
    const std::string stat = ReadWholeFile("/proc/" + pid[0] + "/stat");
    // The name stands in parentheses and may itself contain spaces or brackets, so the last ")" is
    // sought. In "123 (sleep) Z 1" the state letter is two places after it.
    const std::size_t nameEnd = stat.rfind(')');
    return stat.empty() || (nameEnd != std::string::npos && stat.compare(nameEnd + 2, 1, "Z") == 0);
}

// A chooser left open (and what it started) ends when the program is asked to stop, and the
// question counts as cancelled.
TEST(FileDialog, AStopEndsAnOpenChooserAndWhatItStarted) {
    StandInDialogs dialogs;
    const std::string chooserPid = dialogs.Dir().File("chooser.pid");
    const std::string helperPid = dialogs.Dir().File("helper.pid");
    // The helper's id is written last, so once it can be read both processes are running. The
    // shell then waits on a sleep of 600 seconds, which leaves the chooser open.
    WriteWholeFile(dialogs.Dir().File("zenity"), "#!/bin/sh\necho $$ > '" + chooserPid + "'\nsleep 600 &\necho $! > '" +
                                                     helperPid + "'\nwait\n");
    ::chmod(dialogs.Dir().File("zenity").c_str(), 0755);
    DialogAnswer answer;
    // Set to true so that the false expected below must come from Ask.
    answer.confirmed = true;
    // Ask blocks until the chooser ends, so it needs a thread of its own while this one requests
    // the stop.
    std::thread asking([&] { answer = FileDialogRunner(dialogs.SearchPath(), "GNOME").Ask(DialogKind::Open, ""); });
    ASSERT_TRUE(WaitUntil([&] { return !ReadLines(helperPid).empty(); }, 10.0));
    const double stopAt = MonotonicSeconds();
    RequestStop();
    // `answer` is written by the other thread and may be read only after this.
    asking.join();
    const double took = MonotonicSeconds() - stopAt;
    // The request would otherwise still stand for tests that run later in this process.
    ForgetStopRequest();
    EXPECT_LT(took, 1.0);
    EXPECT_FALSE(answer.confirmed);
    // The chooser was ended from outside, yet this must not read as an abnormal end.
    EXPECT_EQ(answer.error, "");
    EXPECT_TRUE(Ended(chooserPid));
    // The helper is not the runner's direct child, so its end may show a little later and is
    // polled for.
    EXPECT_TRUE(WaitUntil([&] { return Ended(helperPid); }, 2.0)) << "the chooser's own child was left behind";
}

}  // namespace
