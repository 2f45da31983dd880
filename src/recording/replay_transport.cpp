#include "recording/replay_transport.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "app/app_state.h"
#include "app/frame_step.h"
#include "console.h"
#include "engine/gamex.h"
#include "ui/graph.h"

ReplayTransport replayTransport;

namespace {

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

constexpr SeekKey kSeekKeys[] = {
    {KeyCode::Right, 5 * kLinesPerSecond},  {KeyCode::Left, -5 * std::int64_t{kLinesPerSecond}},
    {KeyCode::PageDown, 60 * kLinesPerSecond}, {KeyCode::PageUp, -60 * std::int64_t{kLinesPerSecond}},
    {KeyCode::Home, kToStart},               {KeyCode::End, kToEnd}};

// `line` moved by `lines`, stopping at 0 and at the largest line.
std::uint64_t Moved(std::uint64_t line, std::int64_t lines) {
    if (lines < 0) {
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

void ReplayTransport::Begin(const std::string& path, std::function<void()> endReplayAction) {
    endReplay = std::move(endReplayAction);
    name = std::filesystem::path(path).filename().string();
    speed = kNormalSpeed;
    phase = 0;
    paused = false;
    stepPending = false;
    startPose = FigurePose::Capture();
    index.Begin(path, ReplaySnapshot::Capture());
    index.Extend(kLinesAtStart);
}

void ReplayTransport::End() {
    index.Clear();
    paused = false;
    stepPending = false;
}

void ReplayTransport::Configure(const Start& start) {
    speed = std::clamp(start.speed, 0, kSpeedCount - 1);
    paused = start.paused;
    if (start.line > 0) SeekTo(start.line);
}

int ReplayTransport::LinesThisTick() {
    index.Extend(kLinesPerTick);
    if (paused) {
        const bool step = stepPending;
        stepPending = false;
        return step ? 1 : 0;
    }
    const SpeedStep& step = kSpeeds[speed];
    if (step.ticksPerLine == 1) return step.linesPerTick;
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
    if (GameX.KeyPressed(KeyCode::Backspace) && Replaying()) endReplay();
}

void ReplayTransport::AnswerSeekKeys() {
    for (const SeekKey& key : kSeekKeys) {
        if (GameX.KeyPressed(key.code) && Replaying()) SeekTo(Moved(replayLineNumber, key.lines));
    }
}

bool ReplayTransport::FollowMouse() {
    const bool down = GameX.MouseDown(0);
    const bool pressed = down && !leftWasDown;
    leftWasDown = down;
    if (!down) {
        if (gripping) ReportJump(gripStart);
        gripping = false;
        return false;
    }
    if (pressed && Replaying() && TransportBar::OnTrack(GameX.MouseX(), GameX.MouseY())) {
        gripping = true;
        gripStart = replayLineNumber;
    }
    if (gripping && Replaying()) {
        const std::uint64_t line = TransportBar::LineAt(GameX.MouseX(), index.Lines());
        if (line != replayLineNumber && MoveTo(line)) {
            ReportJump(gripStart);
            gripStart = replayLineNumber;
        }
    }
    return gripping;
}

void ReplayTransport::SeekTo(std::uint64_t line) {
    const std::uint64_t from = replayLineNumber;
    MoveTo(line);
    ReportJump(from);
}

void ReplayTransport::ReportJump(std::uint64_t from) const {
    if (from == replayLineNumber) return;
    debugConsole->PrintLine("Replay jumped from %s to %s", ReplayClock(from).c_str(),
                            ReplayClock(replayLineNumber).c_str());
}

bool ReplayTransport::MoveTo(std::uint64_t line) {
    if (!index.Complete() && line >= index.Lines()) {
        const std::uint64_t missing = line - index.Lines();
        index.Extend(missing == std::numeric_limits<std::uint64_t>::max() ? missing : missing + 1);
    }
    const bool pastEnd = index.Complete() && line >= index.Lines();
    if (!index.Checkpoints().empty()) PlayTo(std::min(line, index.Lines()));
    if (pastEnd) endReplay();
    return pastEnd;
}

// From the last checkpoint before the line, quietly, as the index played it; the samples come
// out as old as a straight replay at x1 to this moment would have them.
void ReplayTransport::PlayTo(std::uint64_t line) {
    const std::uint64_t now = avgAccXGraph->clock;
    const std::uint64_t clockBase = now - line;
    const ReplayIndex::Checkpoint& checkpoint = index.Before(line);
    checkpoint.state.RestoreAt(clockBase + checkpoint.state.line);
    recordingFile.SeekTo(checkpoint.offset);
    while (replayLineNumber < line && PlayLineQuietly(recordingFile, clockBase)) {
    }
    SetGraphClock(now);
    // The pose follows from the last frame alone; before any frame it is the one the replay began with.
    if (replayFrameNumber > 0) {
        PoseFigureFromArms();
    } else {
        startPose.Restore();
    }
}

TransportView ReplayTransport::View() const {
    return {replayLineNumber, index.Lines(), index.Complete(), kSpeeds[speed].text, paused, name};
}
