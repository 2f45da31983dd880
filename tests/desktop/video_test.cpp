// --video in the real window: the replay plays at its speed while every tick's picture goes
// into the video, and the run ends with the replay.
#include <string>

#include "desktop/desktop_fixture.h"
#include "support/video_probe.h"

namespace {

using DesktopVideo = DesktopTest;

TEST_F(DesktopVideo, TheWindowRecordsEveryTickItShowsAndEndsWithTheReplay) {
    TempDir files;
    const ProcessResult made = RunProcess(BuildProgram("tarvane-sensor-sim"),
                                          {"--recording", "rec.txt", "--seconds", "3"}, files.Path());
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    WindowRunOptions options = WithoutSensor();
    options.arguments = {"--replay", files.File("rec.txt"), "--video", "out.mp4"};
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(App().WaitForProgramExit(30.0), 0) << App().ProgramOutput();

    // The first tick starts the replay, 180 read a line each.
    const std::string video = App().WorkFile("out.mp4");
    EXPECT_EQ(VideoStreamFacts(video).at("nb_read_frames"), "181");
    const ProcessResult shot = RunProcess(BuildProgram("tarvane"),
                                          {"--headless", "--fast", "--port", "/dev/no-such-port", "--replay", "rec.txt",
                                           "--ticks", "181", "--screenshot", "shot.png"},
                                          files.Path());
    ASSERT_EQ(shot.exitStatus, 0) << shot.output;
    EXPECT_GE(Psnr(files.File("shot.png"), video, 180, "rgb24"), 35.0);
}

}  // namespace
