/*
 * Decides how many recorded lines each tick plays, and carries out pausing, stepping, speed
 * changes and seeks. LinesThisTick first checks the file for changes, then gives the tick to a
 * pending seek, and otherwise extends the index and applies pause and speed. Keys and the mouse
 * start seeks through StartSeek, which does the first share of work at once, so the replay may
 * already have ended when it returns. Ending goes through the endReplay callback given to Begin,
 * which in turn calls End.
 */
#include "recording/replay_transport.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "app/app_state.h"
#include "app/frame_step.h"
#include "app/path_text.h"
#include "console.h"
#include "engine/gamex.h"
#include "ui/graph.h"

ReplayTransport replayTransport;

namespace {

// In kSpeeds at least one of the two counts is 1: fast steps play several lines a tick, slow ones
// wait several ticks for a line.
struct SpeedStep {
    double factor;
    int linesPerTick;
    int ticksPerLine;
    const char* text;
};

constexpr SpeedStep kSpeeds[ReplayTransport::kSpeedCount] = {
    {0.25, 1, 4, "x1/4"}, {0.5, 1, 2, "x1/2"}, {1, 1, 1, "x1"},
    {2, 2, 1, "x2"},      {4, 4, 1, "x4"},     {8, 8, 1, "x8"}};

constexpr std::uint64_t kLinesPerSecond = 60;
constexpr std::int64_t kToStart = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kToEnd = std::numeric_limits<std::int64_t>::max();

struct SeekKey {
    int code;
    std::int64_t lines;
};

// The backward steps multiply by a signed 60, because the unsigned constant would wrap instead of
// going negative. Right moves 300 lines and PageDown 3600.
constexpr SeekKey kSeekKeys[] = {
    {KeyCode::Right, 5 * kLinesPerSecond},  {KeyCode::Left, -5 * std::int64_t{kLinesPerSecond}},
    {KeyCode::PageDown, 60 * kLinesPerSecond}, {KeyCode::PageUp, -60 * std::int64_t{kLinesPerSecond}},
    {KeyCode::Home, kToStart},               {KeyCode::End, kToEnd}};

// `line` moved by `lines`, stopping at 0 and at the largest line.
std::uint64_t Moved(std::uint64_t line, std::int64_t lines) {
    if (lines < 0) {
        // Negating the smallest int64 would overflow, so 1 is added before and after: -300 gives
        // 299 + 1 = 300, and kToStart gives 2^63.
        const std::uint64_t back = static_cast<std::uint64_t>(-(lines + 1)) + 1;
        return line > back ? line - back : 0;
    }
    const auto ahead = static_cast<std::uint64_t>(lines);
    return line > std::numeric_limits<std::uint64_t>::max() - ahead ? std::numeric_limits<std::uint64_t>::max()
                                                                   : line + ahead;
}

bool Replaying() { return recordingState == RecordingState::Replaying; }

}  // namespace

int ReplayTransport::SpeedOf(double factor) {
    for (int i = 0; i < kSpeedCount; ++i) {
        if (kSpeeds[i].factor == factor) return i;
    }
    return -1;
}

// The caller must have set the replay's line and frame numbers to 0, since startState becomes the
// index's first checkpoint and is used again by Rebuild. The watch notes the file before the index
// reads it, so a change made during indexing is still noticed.
void ReplayTransport::Begin(const std::string& recordingPath, std::function<void()> endReplayAction) {
    endReplay = std::move(endReplayAction);
    path = recordingPath;
    name = std::filesystem::path(path).filename().string();
    speed = kNormalSpeed;
    phase = 0;
    paused = false;
    stepPending = false;
    seek.Cancel();
    startPose = FigurePose::Capture();
    startState = ReplaySnapshot::Capture();
    watch.Begin(path);
    index.Begin(path, startState);
    index.Extend(kLinesAtStart);
}

void ReplayTransport::End() {
    index.Clear();
    seek.Cancel();
    paused = false;
    stepPending = false;
}

void ReplayTransport::Configure(const Start& start) {
    speed = std::clamp(start.speed, 0, kSpeedCount - 1);
    paused = start.paused;
    if (start.line > 0) SeekTo(start.line);
}

int ReplayTransport::LinesThisTick() {
    // A tick that finds the file changed goes to indexing it anew.
    if (!FollowTheFile()) return 0;
    // A seek runs even while paused, and has the tick's line budget to itself, so indexing and
    // playing wait until it has landed.
    if (seek.Pending()) {
        AdvanceSeek();
        return 0;
    }
    index.Extend(kLinesPerTick);
    if (paused) {
        const bool step = stepPending;
        stepPending = false;
        return step ? 1 : 0;
    }
    const SpeedStep& step = kSpeeds[speed];
    if (step.ticksPerLine == 1) return step.linesPerTick;
    // At x1/4 the phase runs 0, 1, 2, 3, so four ticks return 1, 0, 0, 0.
    const bool lineNow = phase == 0;
    phase = (phase + 1) % step.ticksPerLine;
    return lineNow ? 1 : 0;
}

void ReplayTransport::AnswerKeys() {
    if (!Replaying()) return;
    if (GameX.KeyPressed(KeyCode::Space)) {
        paused = !paused;
        stepPending = false;
    }
    if (GameX.KeyPressed(KeyCode::Period) && paused) stepPending = true;
    if (GameX.KeyPressed(KeyCode::RightBracket) && speed < kSpeedCount - 1) {
        ++speed;
        phase = 0;
    }
    if (GameX.KeyPressed(KeyCode::LeftBracket) && speed > 0) {
        --speed;
        phase = 0;
    }
    AnswerSeekKeys();
    // Asked again because a seek key handled just above may have ended the replay.
    if (GameX.KeyPressed(KeyCode::Backspace) && Replaying()) endReplay();
}

void ReplayTransport::AnswerSeekKeys() {
    for (const SeekKey& key : kSeekKeys) {
        if (GameX.KeyPressed(key.code) && Replaying()) SeekTo(Moved(Position(), key.lines));
    }
}

bool ReplayTransport::FollowMouse() {
    const bool down = GameX.MouseDown(0);
    const bool pressed = down && !leftWasDown;
    // Updated even when nothing is replaying, so a button already held when a replay starts does
    // not count as a press on the track.
    leftWasDown = down;
    if (!down) {
        // A drag is reported once, from where it began: here if its seek has landed, otherwise by
        // AdvanceSeek on landing.
        if (gripping && seek.Pending()) {
            seekFrom = gripStart;
            seekReports = true;
        } else if (gripping) {
            ReportJump(gripStart);
        }
        gripping = false;
        return false;
    }
    if (pressed && Replaying() && TransportBar::OnTrack(GameX.MouseX(), GameX.MouseY())) {
        gripping = true;
        gripStart = replayLineNumber;
    }
    if (gripping && Replaying()) {
        const std::uint64_t line = TransportBar::LineAt(GameX.MouseX(), index.Lines());
        // A mouse held still must not restart the seek on each call, or a long one would begin its
        // playing over and over.
        if (line != Position()) {
            StartSeek(line, gripStart, false);
            // A drag to the end ended the replay, and said so.
            if (!Replaying()) gripStart = replayLineNumber;
        }
    }
    return gripping;
}

std::uint64_t ReplayTransport::Position() const { return seek.Pending() ? seek.Target() : replayLineNumber; }

void ReplayTransport::SeekTo(std::uint64_t line) { StartSeek(line, seek.Pending() ? seekFrom : replayLineNumber, true); }

void ReplayTransport::StartSeek(std::uint64_t line, std::uint64_t from, bool report) {
    seek.Start(line);
    seekFrom = from;
    seekReports = report;
    AdvanceSeek();
}

void ReplayTransport::ReportJump(std::uint64_t from) const {
    if (from == replayLineNumber) return;
    debugConsole->PrintLine("Replay jumped from %s to %s", ReplayClock(from).c_str(),
                            ReplayClock(replayLineNumber).c_str());
}

void ReplayTransport::AdvanceSeek() {
    const ReplaySeek::Step step = seek.Advance(index, recordingFile, kLinesPerTick);
    if (step == ReplaySeek::Step::Pending) return;
    // The pose follows from the last frame alone; before any frame it is the one the replay began with.
    if (replayFrameNumber > 0) {
        PoseFigureFromArms();
    } else {
        startPose.Restore();
    }
    const bool atEnd = step == ReplaySeek::Step::LandedAtEnd;
    if (seekReports || atEnd) ReportJump(seekFrom);
    // Comes last, because ending the replay clears the index and the seek.
    if (atEnd) endReplay();
}

// A file that grows is indexed on into what was added; one that changed under the replay is
// indexed anew, and the replay goes on from its line in what the file holds now. false when
// it had changed.
bool ReplayTransport::FollowTheFile() {
    switch (watch.Look()) {
        case RecordingWatch::Change::None:
            return true;
        case RecordingWatch::Change::Grown:
            index.Resume();
            return true;
        case RecordingWatch::Change::Rewritten:
            Rebuild();
            return false;
    }
    return true;
}

void ReplayTransport::Rebuild() {
    if (!recordingFile.OpenRead(path.c_str())) {
        // Gone or unreadable now: nothing is left to index, and the replay ends as at the end of its file.
        const std::string text = PathMessage("Could not open ", path, ": " + recordingFile.OpenFailure());
        debugConsole->PrintLine("%s", text.c_str());
        endReplay();
        return;
    }
    const char* const text = "The recording changed while it played; its index was rebuilt.";
    debugConsole->PrintLine("%s", text);
    notices.Flash(text);
    const std::uint64_t line = Position();
    const std::uint64_t from = seek.Pending() ? seekFrom : replayLineNumber;
    const bool report = seek.Pending() && seekReports;
    index.Begin(path, startState);
    index.Extend(kLinesAtStart);
    StartSeek(line, from, report);
}

TransportView ReplayTransport::View() const {
    TransportView view{replayLineNumber, index.Lines(), index.Complete(), kSpeeds[speed].text, paused, name};
    if (seek.WaitsForIndex() && watch.Size() > 0) {
        // The percentage is of the size last seen by the watch, which a growing file can exceed,
        // so it stops at 99 while the seek still waits; 3000 of 4000 bytes gives 75.
        const auto indexed = static_cast<std::uint64_t>(std::max<std::int64_t>(index.IndexedBytes(), 0));
        view.indexingPercent = static_cast<int>(std::min<std::uint64_t>(indexed * 100 / watch.Size(), 99));
    }
    return view;
}
