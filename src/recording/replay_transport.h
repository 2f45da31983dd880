#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "recording/recording_watch.h"
#include "recording/replay_index.h"
#include "recording/replay_seek.h"
#include "recording/replay_snapshot.h"
#include "ui/transport_bar.h"

// How a running replay is steered: speed, pause and single steps, seeks by key and on the
// bar's track, and stopping. Time in a recording is its line number, one line a tick at x1.
class ReplayTransport {
public:
    static constexpr int kSpeedCount = 6;
    static constexpr int kNormalSpeed = 2;  // x1
    // Lines indexed when a replay starts (over two minutes of recording, a few milliseconds);
    // a longer file is indexed further as it plays, and a seek beyond what is indexed (End,
    // --start far in) waits while it is: kLinesPerTick lines of such work a tick at most, so
    // that no tick is long whatever the file's length.
    static constexpr std::uint64_t kLinesAtStart = 8192;
    static constexpr std::uint64_t kLinesPerTick = 4096;

    // How the replay asked for on the command line starts.
    struct Start {
        int speed = kNormalSpeed;  // index into the speeds x1/4, x1/2, x1, x2, x4, x8
        std::uint64_t line = 0;
        bool paused = false;
    };
    // The speed whose factor is `factor` (0.25 to 8), or -1.
    static int SpeedOf(double factor);

    // A replay of `path` starts from the program's state as it is now. `endReplay` is how the
    // transport ends it (Backspace, a seek past the end), as the end of the file does.
    void Begin(const std::string& path, std::function<void()> endReplay);
    void End();
    void Configure(const Start& start);

    // How many lines this tick's replay step takes; also indexes on in a large file.
    int LinesThisTick();
    // The transport's keys; only while a replay runs.
    void AnswerKeys();
    // The left button on the track, every tick. true while a press that began on the track
    // holds the mouse, so that no button sees it.
    bool FollowMouse();
    // Goes to `line` exactly as a straight replay would be there, with one console line: at
    // once, or in the ticks to come while the file is indexed up to there, the replay holding
    // still meanwhile. A line at or past the end ends the replay as the end of the file does.
    void SeekTo(std::uint64_t line);
    bool Seeking() const { return seek.Pending(); }

    TransportView View() const;
    const ReplayIndex& Index() const { return index; }

private:
    void StartSeek(std::uint64_t line, std::uint64_t from, bool report);
    void AdvanceSeek();
    // Where the replay is, or is going.
    std::uint64_t Position() const;
    void ReportJump(std::uint64_t from) const;
    void AnswerSeekKeys();
    bool FollowTheFile();
    void Rebuild();

    ReplayIndex index;
    ReplaySeek seek;
    std::uint64_t seekFrom = 0;
    bool seekReports = false;
    RecordingWatch watch;
    std::string path;
    ReplaySnapshot startState{};
    std::function<void()> endReplay;
    FigurePose startPose{};
    std::string name;
    int speed = kNormalSpeed;
    int phase = 0;  // ticks since the last line at a speed below x1
    bool paused = false;
    bool stepPending = false;
    bool leftWasDown = false;
    bool gripping = false;
    std::uint64_t gripStart = 0;
};

extern ReplayTransport replayTransport;
