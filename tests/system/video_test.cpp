// A replay rendered to an MP4 with --video, checked with FFmpeg's own ffprobe and ffmpeg.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "support/child_process.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"
#include "support/small_disk.h"
#include "support/video_probe.h"

// POSIX leaves this declaration to the program. It stands outside the unnamed namespace, inside
// which it would name another variable that nothing defines. The terminal test hands it to
// posix_spawn, so its child runs with the test's own environment.
extern char** environ;

namespace {

// Scan codes: 0 shows the graphs, ` the console, Space pauses the replay and resumes it.
const std::string kEverythingShownPausedFrom20To50 = "1 key 0x0B\n1 key 0x29\n20 key 0x39\n50 key 0x39\n";

// Runs in the folder, so the name is taken relative to it, and the full path is handed back for
// callers that need one. At 60 lines a second, "1.5" gives 90 lines. The check is an EXPECT
// because an ASSERT needs a function returning void, so after a failure the calling test still
// goes on.
std::string WriteRecording(const TempDir& dir, const std::string& name, const std::string& seconds) {
    const ProcessResult made = RunProcess(BuildProgram("tarvane-sensor-sim"),
                                          {"--recording", name, "--seconds", seconds}, dir.Path());
    EXPECT_EQ(made.exitStatus, 0) << made.output;
    return dir.File(name);
}

// Takes the arguments by value, so putting the common ones in front leaves the caller's list as it
// was and the same replay can be run again with other outputs.
ProcessResult RunTarvane(const TempDir& dir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--headless", "--fast", "--port", "none"});
    return RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
}

// A directory is listed in no set order, so the names are sorted to compare with a fixed list.
// Subfolders count as well, which lets a test prove that nothing at all was added.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// 90 lines: the first tick starts the replay, 90 read a line each, 30 are paused; the tick that
// finds the end is not in the video.
TEST(Video, AReplayBecomesAnH264Mp4OfOneFrameATick) {
    TempDir dir;
    WriteRecording(dir, "rec.txt", "1.5");
    WriteWholeFile(dir.File("input.txt"), kEverythingShownPausedFrom20To50);
    const ProcessResult run = RunTarvane(dir, {"--replay", "rec.txt", "--input", "input.txt", "--video", "out.mp4"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output, "") << "no progress line without a terminal";
    // The frame count is the starting tick, the 90 lines and the pause from tick 20 to 50: 1 + 90
    // + 30 = 121. The maps are compared whole, so a missing fact fails as a wrong one does.
    const std::map<std::string, std::string> expected = {
        {"codec_name", "h264"},    {"width", "1280"},         {"height", "768"},
        {"pix_fmt", "yuv420p"},    {"r_frame_rate", "60/1"},  {"nb_read_frames", "121"}};
    EXPECT_EQ(VideoStreamFacts(dir.File("out.mp4")), expected);
    // No name with .partial- is in the list: the file that is written while encoding must be gone
    // once the video has its final name.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"consoleLog.txt", "input.txt", "out.mp4", "rec.txt"}));
}

// yuv420p keeps colour at half the resolution, which a one-pixel blue line on black loses much
// of in RGB: with everything shown the frames are compared as the format holds them, in the
// default view in RGB. The ticks chosen change the picture, so the frame before differs.
TEST(Video, ItsFramesAreTheScreenshotsOfTheirTicks) {
    TempDir dir;
    WriteRecording(dir, "rec.txt", "1.5");
    WriteWholeFile(dir.File("everything.txt"), kEverythingShownPausedFrom20To50);
    WriteWholeFile(dir.File("nothing.txt"), "");
    struct View {
        const char* input;
        std::vector<long> ticks;
        const char* pixelFormat;
    };
    // Tick 15 comes before the pause, and 121 is the last one with it. Without a pause the last is
    // 1 + 90 = 91, which is why the empty script has a tick of its own.
    const View views[] = {{"everything.txt", {15, 121}, "yuv420p"}, {"nothing.txt", {91}, "rgb24"}};
    for (const View& view : views) {
        const std::vector<std::string> replay = {"--replay", "rec.txt", "--input", view.input};
        std::vector<std::string> withVideo = replay;
        withVideo.insert(withVideo.end(), {"--video", "out.mp4"});
        ASSERT_EQ(RunTarvane(dir, withVideo).exitStatus, 0) << view.input;
        for (long tick : view.ticks) {
            std::vector<std::string> withShot = replay;
            // Ending the run at the tick makes the screenshot the picture of that tick.
            withShot.insert(withShot.end(), {"--ticks", std::to_string(tick), "--screenshot", "shot.png"});
            ASSERT_EQ(RunTarvane(dir, withShot).exitStatus, 0) << view.input << " " << tick;
            // Ticks count from 1 and the video's frames from 0, so tick 121 is compared with frame
            // 120. H.264 as used here loses detail, hence a likeness in decibels instead of
            // equality. The second comparison, with the frame before, catches a video that is one
            // frame late, which could still pass 35; it needs ticks of 2 or more.
            const double match = Psnr(dir.File("shot.png"), dir.File("out.mp4"), tick - 1, view.pixelFormat);
            EXPECT_GE(match, 35.0) << view.input << " tick " << tick;
            EXPECT_GT(match, Psnr(dir.File("shot.png"), dir.File("out.mp4"), tick - 2, view.pixelFormat))
                << view.input << " tick " << tick << " is not the frame of its tick";
        }
    }
}

// Standard error on a pseudo-terminal: the line is rewritten in place, from the first frame on,
// and the last one stays.
TEST(Video, OnATerminalALineShowsHowFarItHasCome) {
    TempDir dir;
    const std::string recording = WriteRecording(dir, "rec.txt", "1.5");
    PseudoTerminal terminal;
    const std::vector<std::string> arguments = {BuildProgram("tarvane"), "--headless", "--fast", "--port", "none",
                                                "--replay", recording, "--video", dir.File("out.mp4")};
    // These pointers borrow the text of the strings in arguments, which must stay alive and
    // unchanged until the spawn. The null at the end is how posix_spawn finds the end of the list.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions are carried out in the child, in the order added. The change of folder keeps its
    // consoleLog.txt out of the test's own folder, and only standard error is put on the terminal.
    posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
    posix_spawn_file_actions_adddup2(&actions, terminal.SlaveFd(), STDERR_FILENO);
    pid_t child = -1;
    // posix_spawn returns the error number itself, so 0 is success.
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Read after the child has ended, when it can add nothing more, so the end of the text is its
    // last line.
    const std::vector<std::uint8_t> bytes = terminal.Receive();
    const std::string said(bytes.begin(), bytes.end());
    // The carriage return goes back to the start of the line and \033[K clears what is left of a
    // longer text. The closing \r\n is the program's newline as the terminal passes it on. With no
    // pause there are 1 + 90 = 91 frames, while the time counts the recording: 90 / 60 = 1.5 s.
    EXPECT_TRUE(said.starts_with("\rtarvane: rendering " + dir.File("out.mp4") + ": 00:00.0 / 00:01.5, frame 1\033[K"))
        << said;
    EXPECT_TRUE(said.ends_with("\rtarvane: wrote " + dir.File("out.mp4") + ": 91 frames (00:01.5)\033[K\r\n")) << said;
}

// Runs every refused output in one folder and looks at the files after the last run, so damage
// done by any of the cases shows.
TEST(Video, RefusesOutputsTheRunReadsOrKeepsAndTouchesNothing) {
    TempDir dir;
    const std::string recording = "1 2 3 \n";
    const std::string script = "# nothing happens\n";
    // The three files share one text, so a single loop at the end can tell whether one of them was
    // emptied or overwritten.
    for (const char* name : {"rec.txt", "accLogFile_do_not_touch.txt", "live.csv"}) {
        WriteWholeFile(dir.File(name), recording);
    }
    WriteWholeFile(dir.File("input.txt"), script);
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // ./rec.txt must be recognised as rec.txt although it is spelled differently. shot.png and
    // consoleLog.txt do not exist yet, so they have to be refused without a file to look at. The
    // last case gives --replay a second time, and its message shows that the later one counts.
    const Case cases[] = {
        {{"--video", "./rec.txt"}, "--video ./rec.txt is the recording to replay; it was left as it is"},
        {{"--input", "input.txt", "--video", "input.txt"},
         "--video input.txt is the input script; it was left as it is"},
        {{"--csv", "live.csv", "--video", "live.csv"}, "--video live.csv is the --csv file; it was left as it is"},
        {{"--screenshot", "shot.png", "--video", "shot.png"},
         "--video shot.png is the --screenshot file; it was left as it is"},
        {{"--video", "consoleLog.txt"}, "--video consoleLog.txt is the program's own consoleLog.txt; it was left as it is"},
        {{"--video", "accLogFile_do_not_touch.txt"},
         "--video accLogFile_do_not_touch.txt is the program's own accLogFile_do_not_touch.txt; it was left as it is"},
        {{"--video", "folder"}, "cannot write the video folder: Is a directory"},
        {{"--video", "missing/out.mp4"}, "cannot write the video missing/out.mp4: No such file or directory"},
        {{"--replay", "gone.txt", "--video", "out.mp4"},
         "cannot open gone.txt: No such file or directory; no video was made"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--replay", "rec.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = RunTarvane(dir, arguments);
        EXPECT_EQ(run.exitStatus, 1) << c.message;
        EXPECT_EQ(run.output, "tarvane: " + c.message + "\n");
    }
    // A run that starts writes consoleLog.txt, so its absence shows that each refusal came before
    // that.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"accLogFile_do_not_touch.txt", "folder", "input.txt",
                                                             "live.csv", "rec.txt"}))
        << "the program started or left a file";
    for (const char* name : {"rec.txt", "accLogFile_do_not_touch.txt", "live.csv"}) {
        EXPECT_EQ(ReadWholeFile(dir.File(name)), recording) << name;
    }
    EXPECT_EQ(ReadWholeFile(dir.File("input.txt")), script);
}

// 60 s are 3600 lines, to leave the encoder busy long enough for the signal to arrive before the
// replay ends.
TEST(Video, AStopWhileEncodingLeavesNoFileAndTheOldOneAsItWas) {
    TempDir dir;
    WriteRecording(dir, "rec.txt", "60");
    WriteWholeFile(dir.File("out.mp4"), "the video of yesterday");
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--fast", "--port", "none", "--replay", "rec.txt", "--video", "out.mp4"},
                         dir.Path());
    // True once the hidden file beside the output holds some bytes. A signal sent earlier could
    // stop the program before there was anything to clean up.
    const auto encoding = [&dir] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (entry.path().filename().string().starts_with(".out.mp4.partial-") && entry.file_size() > 0) return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil(encoding, 20.0)) << program.Output();
    program.Signal(SIGTERM);
    const ChildExit exit = program.Wait(20.0);
    // A status of 1 with the message below means the program handled SIGTERM and ended by itself;
    // it was not killed by the signal.
    EXPECT_EQ(exit.exitStatus, 1);
    EXPECT_EQ(program.Output(), "tarvane: the video out.mp4 was not written: stopped before the replay ended\n");
    // The frames went to the hidden file, so the old video keeps its text, and the list below
    // shows that the hidden one was removed.
    EXPECT_EQ(ReadWholeFile(dir.File("out.mp4")), "the video of yesterday");
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"consoleLog.txt", "out.mp4", "rec.txt"}));
}

// The recording and the console log go to an ordinary folder, so only the video meets the 256 KiB
// limit. Mounting may not be possible where the test runs, and then it is skipped. The disk must
// end up empty, without even a partly written file.
TEST(Video, AFullDiskIsSaidAndLeavesNoFile) {
    SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    TempDir dir;
    WriteRecording(dir, "rec.txt", "3");
    const ProcessResult run = RunTarvane(dir, {"--replay", "rec.txt", "--video", disk.File("out.mp4")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output,
              "tarvane: the video " + disk.File("out.mp4") + " was not written: No space left on device\n");
    EXPECT_TRUE(FilesIn(disk.Path()).empty());
}

}  // namespace
