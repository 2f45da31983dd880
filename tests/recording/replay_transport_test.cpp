// Steering a replay in process: seeks against a straight replay, speed, pause, step and stop.
// GameInit has run once for this test program (tick_test.cpp's environment).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "engine/gamex.h"
#include "model/figure.h"
#include "recording/recording.h"
#include "recording/replay_index.h"
#include "recording/replay_snapshot.h"
#include "recording/replay_transport.h"
#include "support/process.h"
#include "support/program_environment.h"
#include "support/program_tick.h"
#include "ui/button.h"
#include "ui/transport_bar.h"

namespace {

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// `lines` recording lines of random bytes, sync bytes frequent enough for a frame or two a
// line, some lines holding no value at all.
std::string RandomRecording(unsigned seed, int lines) {
    std::mt19937 random(seed);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (random() % 50 == 0) {
            text += "x \n";  // no number: a line that delivers nothing
            continue;
        }
        const auto count = random() % 24;
        for (std::uint32_t k = 0; k < count; ++k) {
            const auto value = random() % 9 == 0 ? 1 : random() % 256;
            text += std::to_string(value) + " ";
        }
        text += count == 0 ? "-\n" : "\n";
    }
    return text;
}

template <typename T>
void Append(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The snapshot's values as bytes, field by field (no padding), so that equal means bit for bit.
std::string Bits(const ReplaySnapshot& s) {
    std::string bytes;
    Append(bytes, s.decoder.frameBytes);
    Append(bytes, s.decoder.framePosition);
    Append(bytes, s.frame);
    for (const ReplaySnapshot::Motion& m : {s.upper, s.lower}) {
        for (float f : {m.position.x, m.position.y, m.position.z, m.velocity.x, m.velocity.y, m.velocity.z,
                        m.acceleration.x, m.acceleration.y, m.acceleration.z, m.phi, m.theta, m.psi}) {
            Append(bytes, f);
        }
    }
    const ReplaySnapshot::Turn& t = s.turn;
    Append(bytes, t.avgAccX);
    Append(bytes, t.accRing);
    for (int i : {t.ringIndex, t.quietCount, int{t.blockNegative}, int{t.blockPositive}}) Append(bytes, i);
    for (float f : {t.filter.prevIn, t.filter.prevOut, t.filter.coefficient}) Append(bytes, f);
    Append(bytes, s.line);
    Append(bytes, s.frames);
    return bytes;
}

std::string ChartBits(const ReplaySnapshot& s) {
    std::string bytes;
    for (const ReplaySnapshot::Chart& c : s.charts) {
        bytes.append(reinterpret_cast<const char*>(c.rows.data()), c.rows.size() * sizeof(c.rows[0]));
        bytes.append(reinterpret_cast<const char*>(c.values.data()), c.values.size() * sizeof(c.values[0]));
        bytes.append(reinterpret_cast<const char*>(c.ages.data()), c.ages.size() * sizeof(c.ages[0]));
        for (std::int32_t i : {c.oldest, c.next, std::int32_t{c.warmedUp}}) Append(bytes, i);
        Append(bytes, c.seenMax);
        Append(bytes, c.seenMin);
        bytes += c.rangeText;
    }
    return bytes;
}

std::string PoseBits(const FigurePose& p) {
    std::string bytes;
    Append(bytes, p.boxCorners);
    for (float f : {p.shoulderPhi, p.shoulderTheta, p.elbowPhi, p.elbowPsi}) Append(bytes, f);
    return bytes;
}

struct State {
    std::string model;
    std::string charts;
    std::string pose;
};

State Now() {
    const ReplaySnapshot s = ReplaySnapshot::Capture();
    return {Bits(s), ChartBits(s), PoseBits(FigurePose::Capture())};
}

class ReplaySteering : public testing::Test {
protected:
    void SetUp() override {
        graphsHidden = false;
        WriteWholeFile("steered.txt", RandomRecording(7, kLines));
    }
    void TearDown() override {
        if (recordingState == RecordingState::Replaying) EndReplay();
        recordingState = RecordingState::Idle;
        replayFinished = false;
        graphsHidden = true;
    }

    // A state to begin from that is not the fresh one: a short replay that ends mid-frame.
    static void LeaveSomeHistory() {
        WriteWholeFile("history.txt", RandomRecording(3, 90) + "1 2 3 \n");
        StartReplay("history.txt");
        while (recordingState == RecordingState::Replaying) Tick();
    }

    static constexpr int kLines = 5000;
};

// Random seeks, with ticks played between them, each landing where a straight replay from the
// same start is at that line: decoder, arms, pose and graphs, bit for bit.
TEST_F(ReplaySteering, EverySeekLandsWhereTheStraightReplayIs) {
    LeaveSomeHistory();
    const ReplaySnapshot start = ReplaySnapshot::Capture();
    const FigurePose startPose = FigurePose::Capture();
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        struct Step {
            std::uint64_t target;
            int ticks;
            bool hidden;
        };
        std::vector<Step> steps;
        std::map<std::uint64_t, State> expected;
        for (int i = 0; i < 25; ++i) {
            const std::uint64_t target = i == 0 ? 0 : random() % kLines;
            steps.push_back({target, static_cast<int>(random() % 4), random() % 3 == 0});
            expected[target];
            expected[target + static_cast<std::uint64_t>(steps.back().ticks)];
        }
        start.RestoreAt(tickNumber);  // the clock as it is: the ticks go on counting
        startPose.Restore();
        StartReplay("steered.txt");
        if (expected.count(0)) expected[0] = Now();
        while (replayLineNumber < expected.rbegin()->first) {
            Tick();
            if (expected.count(replayLineNumber)) expected[replayLineNumber] = Now();
        }
        EndReplay();

        start.RestoreAt(tickNumber);  // the clock as it is: the ticks go on counting
        startPose.Restore();
        StartReplay("steered.txt");
        for (const Step& step : steps) {
            graphsHidden = step.hidden;
            const auto linesBefore = ConsoleLines().size();
            const std::uint64_t from = replayLineNumber;
            replayTransport.SeekTo(step.target);
            ASSERT_EQ(replayLineNumber, step.target);
            EXPECT_EQ(ConsoleLines().size(), linesBefore + (from == step.target ? 0 : 1));
            const State& want = expected[step.target];
            const State got = Now();
            // Compared as bytes, not printed: a difference would fill the screen.
            EXPECT_TRUE(got.model == want.model) << "model, seed " << seed << " line " << step.target;
            EXPECT_TRUE(got.charts == want.charts) << "graphs, seed " << seed << " line " << step.target;
            EXPECT_TRUE(got.pose == want.pose) << "pose, seed " << seed << " line " << step.target;
            graphsHidden = false;
            for (int t = 0; t < step.ticks; ++t) Tick();
            EXPECT_TRUE(Now().model == expected[step.target + static_cast<std::uint64_t>(step.ticks)].model);
        }
        EndReplay();
    }
}

// A small index thins its checkpoints as the file grows; each one holds the straight replay's
// state at its line, however the indexing was split over calls.
TEST_F(ReplaySteering, CheckpointsStayFewAndHoldTheStraightReplaysState) {
    LeaveSomeHistory();
    replayLineNumber = 0;  // as a replay starts
    replayFrameNumber = 0;
    const ReplaySnapshot start = ReplaySnapshot::Capture();
    ReplayIndex whole(8, 16);
    ReplayIndex pieces(8, 16);
    ASSERT_TRUE(whole.Begin("steered.txt", start));
    ASSERT_TRUE(pieces.Begin("steered.txt", start));
    whole.Extend(kLines * 2);
    while (!pieces.Complete()) pieces.Extend(37);
    EXPECT_EQ(whole.Lines(), std::uint64_t{kLines});
    EXPECT_TRUE(Bits(ReplaySnapshot::Capture()) == Bits(start)) << "indexing moved the program's model";
    ASSERT_LE(whole.Checkpoints().size(), 16u);
    ASSERT_GE(whole.Checkpoints().size(), 8u);
    ASSERT_EQ(pieces.Checkpoints().size(), whole.Checkpoints().size());
    std::map<std::uint64_t, std::string> straight;
    StartReplay("steered.txt");
    while (recordingState == RecordingState::Replaying) {
        const ReplaySnapshot now = ReplaySnapshot::Capture();
        straight[now.line] = Bits(now) + ChartBits(now);
        Tick();
    }
    for (std::size_t i = 0; i < whole.Checkpoints().size(); ++i) {
        const ReplayIndex::Checkpoint& c = whole.Checkpoints()[i];
        EXPECT_TRUE(Bits(c.state) + ChartBits(c.state) == straight[c.state.line]) << "line " << c.state.line;
        EXPECT_TRUE(Bits(pieces.Checkpoints()[i].state) == Bits(c.state)) << "line " << c.state.line;
        EXPECT_EQ(pieces.Checkpoints()[i].offset, c.offset);
    }
}

TEST_F(ReplaySteering, TheJumpIsNamedOnTheConsole) {
    StartReplay("steered.txt");
    replayTransport.SeekTo(3600 + 5 * 60 + 5);  // tenths are cut, not rounded
    EXPECT_EQ(ConsoleLines().back(), "Replay jumped from 00:00.0 to 01:05.0");
    replayTransport.SeekTo(0);
    EXPECT_EQ(ConsoleLines().back(), "Replay jumped from 01:05.0 to 00:00.0");
}

TEST_F(ReplaySteering, TheLengthIsKnownWhenTheReplayStarts) {
    StartReplay("steered.txt");
    const TransportView view = replayTransport.View();
    EXPECT_EQ(view.length, std::uint64_t{kLines});
    EXPECT_TRUE(view.lengthKnown);
    EXPECT_EQ(view.name, "steered.txt");
    EXPECT_EQ(view.position, 0u);
}

// A file longer than the replay indexes at its start is indexed on as it plays. A seek beyond
// what is indexed so far waits while the index gets there, a bounded piece a tick, the replay
// holding still and the bar saying how much is indexed; then it lands.
TEST_F(ReplaySteering, ALongFileIsIndexedAsItPlaysAndAFarSeekLandsOnceIndexed) {
    constexpr std::uint64_t kAtStart = ReplayTransport::kLinesAtStart;
    constexpr std::uint64_t kPerTick = ReplayTransport::kLinesPerTick;
    constexpr std::uint64_t kLong = kAtStart + 3 * kPerTick + 100;
    std::string text;
    for (std::uint64_t i = 0; i < kLong; ++i) text += i % 500 == 0 ? "1 16 32 48 64 80 96 228 111 \n" : "x \n";
    WriteWholeFile("long.txt", text);
    StartReplay("long.txt");
    EXPECT_FALSE(replayTransport.View().lengthKnown);
    EXPECT_EQ(replayTransport.View().length, kAtStart);
    EXPECT_EQ(replayTransport.View().indexingPercent, -1);
    Tick();
    EXPECT_EQ(replayTransport.View().length, kAtStart + kPerTick);
    const std::uint64_t target = kAtStart + 2 * kPerTick + 50;
    replayTransport.SeekTo(target);
    EXPECT_TRUE(replayTransport.Seeking());
    EXPECT_EQ(replayLineNumber, 1u);
    const int percent = replayTransport.View().indexingPercent;
    EXPECT_GT(percent, 50);
    EXPECT_LT(percent, 100);
    Tick();
    EXPECT_FALSE(replayTransport.Seeking());
    EXPECT_EQ(replayLineNumber, target);
    EXPECT_EQ(replayFrameNumber, (replayLineNumber + 499) / 500);
    EXPECT_EQ(ConsoleLines().back(), "Replay jumped from 00:00.0 to " + ReplayClock(target));
    Tick();
    Tick();
    EXPECT_TRUE(replayTransport.View().lengthKnown);
    EXPECT_EQ(replayTransport.View().length, kLong);
}

// Lines played per tick at each speed, over eight ticks, from x1 down and then up.
TEST_F(ReplaySteering, SpeedsPlayTheirLinesATick) {
    StartReplay("steered.txt");
    struct Case {
        std::vector<int> keys;
        std::uint64_t linesIn8Ticks;
        const char* text;
    };
    const Case cases[] = {
        {{}, 8, "x1"},
        {{KeyCode::LeftBracket}, 4, "x1/2"},
        {{KeyCode::LeftBracket}, 2, "x1/4"},
        {{KeyCode::LeftBracket}, 2, "x1/4"},  // the slowest stays
        {{KeyCode::RightBracket, KeyCode::RightBracket, KeyCode::RightBracket}, 16, "x2"},
        {{KeyCode::RightBracket}, 32, "x4"},
        {{KeyCode::RightBracket}, 64, "x8"},
        {{KeyCode::RightBracket}, 64, "x8"},  // the fastest stays
    };
    for (const Case& c : cases) {
        for (int key : c.keys) Tick(Keys({key}));
        EXPECT_STREQ(replayTransport.View().speed, c.text);
        const std::uint64_t before = replayLineNumber;
        for (int t = 0; t < 8; ++t) Tick();
        EXPECT_EQ(replayLineNumber - before, c.linesIn8Ticks) << c.text;
    }
}

TEST_F(ReplaySteering, PauseHoldsTheLineAndPeriodStepsOneLineOnlyWhilePaused) {
    StartReplay("steered.txt");
    Tick();
    Tick(Keys({KeyCode::Period}));  // not paused: plays on as usual, no extra line
    EXPECT_EQ(replayLineNumber, 2u);
    Tick(Keys({KeyCode::Space}));
    EXPECT_TRUE(replayTransport.View().paused);
    for (int t = 0; t < 5; ++t) Tick();
    EXPECT_EQ(replayLineNumber, 3u);
    Tick(Keys({KeyCode::Period}));
    EXPECT_EQ(replayLineNumber, 3u);
    Tick();
    EXPECT_EQ(replayLineNumber, 4u);
    Tick();
    EXPECT_EQ(replayLineNumber, 4u);
    Tick(Keys({KeyCode::Space}));  // still paused when this tick takes its line
    Tick();
    EXPECT_EQ(replayLineNumber, 5u);
    EXPECT_FALSE(replayTransport.View().paused);
}

struct SeekKeyCase {
    int key;
    std::uint64_t from;
    std::uint64_t to;  // after the key's tick, which plays line from + 1 first
};

TEST_F(ReplaySteering, SeekKeysMoveByTheirTimeAndStopAtTheStart) {
    const SeekKeyCase cases[] = {
        {KeyCode::Right, 100, 401},  {KeyCode::Left, 1000, 701},   {KeyCode::Left, 100, 0},
        {KeyCode::PageDown, 10, 3611}, {KeyCode::PageUp, 4000, 401}, {KeyCode::PageUp, 3000, 0},
        {KeyCode::Home, 2500, 0},
    };
    for (const SeekKeyCase& c : cases) {
        StartReplay("steered.txt");
        replayTransport.SeekTo(c.from);
        Tick(Keys({c.key}));
        EXPECT_EQ(replayLineNumber, c.to) << "key " << c.key << " from " << c.from;
        EXPECT_EQ(recordingState, RecordingState::Replaying);
        EndReplay();
    }
}

// End, a seek past the end and Backspace all end the replay as its end of data does.
TEST_F(ReplaySteering, EndAndStopFinishTheReplay) {
    struct Case {
        const char* what;
        std::uint64_t from;
        int key;
        std::uint64_t endLine;
    };
    const Case cases[] = {{"End", 10, KeyCode::End, kLines},
                          {"a seek past the end", kLines - 100, KeyCode::PageDown, kLines},
                          {"Backspace", 10, KeyCode::Backspace, 11}};
    for (const Case& c : cases) {
        StartReplay("steered.txt");
        replayTransport.SeekTo(c.from);
        Tick(Keys({c.key}));
        EXPECT_EQ(recordingState, RecordingState::Idle) << c.what;
        EXPECT_TRUE(replayFinished) << c.what;
        EXPECT_EQ(replayLineNumber, c.endLine) << c.what;
        EXPECT_FALSE(startLogButton->disabled) << c.what;
        EXPECT_FALSE(runLogButton->disabled) << c.what;
        EXPECT_TRUE(saveLogButton->disabled) << c.what;
        EXPECT_FALSE(recordingFile.IsOpen()) << c.what;
    }
}

TEST_F(ReplaySteering, TheKeysDoNothingWithoutAReplay) {
    const auto before = ConsoleLines().size();
    Tick(Keys({KeyCode::Space, KeyCode::End, KeyCode::Backspace, KeyCode::RightBracket}));
    EXPECT_FALSE(replayTransport.View().paused);
    EXPECT_FALSE(replayFinished);
    // Only the port, which the test cannot choose, may have said something.
    const auto lines = ConsoleLines();
    for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(before); line != lines.end(); ++line) {
        EXPECT_EQ(line->rfind("Replay", 0), std::string::npos) << *line;
    }
}

// The keys still work while the graphs are hidden, which ends the key step early.
TEST_F(ReplaySteering, TheKeysWorkWithTheGraphsHidden) {
    graphsHidden = true;
    StartReplay("steered.txt");
    Tick(Keys({KeyCode::Space}));
    EXPECT_TRUE(replayTransport.View().paused);
}


// A press on the track seeks and dragging scrubs, past its right end to the end of the
// replay; the button the press is released over never clicks.
TEST_F(ReplaySteering, ThePressOnTheTrackSeeksAndHoldsTheMouse) {
    StartReplay("steered.txt");
    replayTransport.SeekTo(100);
    const int middle = (TransportBar::kTrackLeft + TransportBar::kTrackRight) / 2;
    Tick(LeftButton(true, middle, 686));
    EXPECT_EQ(replayLineNumber, TransportBar::LineAt(middle, kLines));
    Tick(LeftButton(true, TransportBar::kTrackLeft - 40, 686));
    EXPECT_EQ(replayLineNumber, 0u);
    Tick(LeftButton(true, 355, 738));  // onto "Reset"
    EXPECT_EQ(recordingState, RecordingState::Idle);
    EXPECT_EQ(replayLineNumber, std::uint64_t{kLines});
    EXPECT_EQ(ConsoleLines().back(), "Replay jumped from 00:01.6 to " + ReplayClock(kLines));
    const Vector3 armEnd = lowerArmSegment->position;
    ASSERT_NE(armEnd, Vector3());
    Tick(LeftButton(false, 355, 738));
    EXPECT_EQ(lowerArmSegment->position, armEnd);
}

TEST_F(ReplaySteering, APressThatBeginsOffTheTrackLeavesTheReplayAlone) {
    StartReplay("steered.txt");
    const int middle = (TransportBar::kTrackLeft + TransportBar::kTrackRight) / 2;
    Tick(LeftButton(true, middle, 660));
    Tick(LeftButton(true, middle, 686));
    EXPECT_EQ(replayLineNumber, 2u);
    Tick(LeftButton(false, middle, 686));
}

// Replays of one content from one start, straight and steered, to compare them at a line.
class ChangingRecording : public ReplaySteering {
protected:
    void SetUp() override {
        ReplaySteering::SetUp();
        start = ReplaySnapshot::Capture();
        startPose = FigurePose::Capture();
    }
    void BeginAgain(const std::string& path) {
        if (recordingState == RecordingState::Replaying) EndReplay();
        start.RestoreAt(tickNumber);  // the clock as it is: the ticks go on counting
        startPose.Restore();
        StartReplay(path);
    }
    // Where a straight replay of `content` is at `line`.
    State StraightAt(const std::string& content, std::uint64_t line) {
        WriteWholeFile("straight.txt", content);
        BeginAgain("straight.txt");
        while (replayLineNumber < line && recordingState == RecordingState::Replaying) Tick();
        const State state = Now();
        EndReplay();
        return state;
    }
    static void ExpectSame(const State& got, const State& want, const std::string& what) {
        EXPECT_TRUE(got.model == want.model) << "model, " << what;
        EXPECT_TRUE(got.charts == want.charts) << "graphs, " << what;
        EXPECT_TRUE(got.pose == want.pose) << "pose, " << what;
    }

    ReplaySnapshot start{};
    FigurePose startPose{};
};

// A seek that takes several ticks (most of the file is not indexed yet) lands where the
// straight replay is, its graphs' samples as old as that replay's.
TEST_F(ChangingRecording, ASeekOverSeveralTicksLandsWhereTheStraightReplayIs) {
    const std::string content = RandomRecording(11, 3 * ReplayTransport::kLinesAtStart);
    constexpr std::uint64_t kTarget = 2 * ReplayTransport::kLinesAtStart + 77;
    const State want = StraightAt(content, kTarget);
    WriteWholeFile("long.txt", content);
    BeginAgain("long.txt");
    replayTransport.SeekTo(kTarget);
    int ticks = 0;
    for (; replayTransport.Seeking() && ticks < 100; ++ticks) Tick();
    EXPECT_GT(ticks, 1);
    ASSERT_EQ(replayLineNumber, kTarget);
    ExpectSame(Now(), want, "after " + std::to_string(ticks) + " ticks");
}

// Lines appended while the replay plays are played and sought like the rest: a seek back
// after the append lands where a straight replay of the grown file is, and the replay goes on.
TEST_F(ChangingRecording, AFileAppendedToWhilePlayingIsSoughtInWhatItHoldsNow) {
    const std::string first = RandomRecording(5, 600);
    const std::string appended = RandomRecording(6, 600);
    const State want = StraightAt(first + appended, 895);
    WriteWholeFile("growing.txt", first);
    BeginAgain("growing.txt");
    for (int t = 0; t < 10; ++t) Tick();
    {
        std::ofstream more("growing.txt", std::ios::app);
        more << appended;
    }
    Tick();
    EXPECT_EQ(replayTransport.View().length, 1200u);
    replayTransport.SeekTo(1194);  // 00:19.9
    EXPECT_EQ(replayLineNumber, 1194u);
    Tick(Keys({KeyCode::Left}));  // plays line 1195, then 5 s back
    ASSERT_EQ(recordingState, RecordingState::Replaying);
    EXPECT_EQ(replayLineNumber, 895u);
    ExpectSame(Now(), want, "after the seek back");
    EXPECT_EQ(ConsoleLines().back(), "Replay jumped from 00:19.9 to 00:14.9");
}

// A file truncated, rewritten in place or replaced under the replay is indexed anew, said
// once, and the replay goes on from its line in the new content, or ends when that is shorter.
TEST_F(ChangingRecording, AFileChangedUnderTheReplayIsIndexedAnewFromItsLine) {
    const std::string before = RandomRecording(8, 900);
    const std::string rewritten = RandomRecording(9, 900);
    const struct {
        const char* what;
        bool replace;  // by another file renamed over it
        std::string content;
        bool goesOn;
    } cases[] = {
        {"rewritten in place", false, rewritten, true},
        {"replaced by another file", true, rewritten, true},
        {"truncated", false, before.substr(0, before.size() / 4), false},
    };
    const char* const kRebuilt = "The recording changed while it played; its index was rebuilt.";
    for (const auto& c : cases) {
        const State want = StraightAt(c.content, 301);
        WriteWholeFile("changing.txt", before);
        BeginAgain("changing.txt");
        for (int t = 0; t < 300; ++t) Tick();
        notices = Notices();
        const std::size_t linesBefore = ConsoleLines().size();
        if (c.replace) {
            WriteWholeFile("replacement.txt", c.content);
            std::filesystem::rename("replacement.txt", "changing.txt");
        } else {
            WriteWholeFile("changing.txt", c.content);
        }
        Tick();  // finds the change, and goes to line 300 of the new content
        const std::vector<std::string> lines = ConsoleLines();
        EXPECT_EQ(std::count(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end(), kRebuilt), 1)
            << c.what;
        EXPECT_EQ(notices.Texts(), std::vector<std::string>{kRebuilt}) << c.what;
        if (!c.goesOn) {
            EXPECT_EQ(recordingState, RecordingState::Idle) << c.what;
            EXPECT_EQ(lines.back(), "Replay jumped from 00:05.0 to " + ReplayClock(225)) << "ends as End does";
            continue;
        }
        ASSERT_EQ(recordingState, RecordingState::Replaying) << c.what;
        EXPECT_EQ(replayLineNumber, 300u) << c.what;
        Tick();
        ExpectSame(Now(), want, c.what);
    }
}

}  // namespace
