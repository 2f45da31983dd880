#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/marks.h"

// The marks of the session: those of the recording being made (kept beside the working file),
// of the recording being replayed (kept beside it), or, with neither, of the run itself (kept
// nowhere). Each mark placed is said on the console and written to its file at once.
class SessionMarks {
public:
    // "Start Log": a new recording starts with no marks, and none beside the working file.
    void StartRecording();
    // A replay of `path`: the marks beside it, read once; a file that cannot be read and lines
    // that are not marks are said on the console.
    void StartReplay(const std::string& path);
    // The recording or the replay is over: the marks from now on are the run's own.
    void Finish();

    // A mark at the present moment: before the next line recorded or replayed.
    void PlaceNow();
    // "Save Log" put the recording at `destination`: its marks go beside it, replacing what
    // was there (an older recording's marks are removed).
    void SaveBeside(const std::string& destination);

    std::span<const Mark> Marks() const { return marks; }
    // The segment that the present moment of the session lies in.
    std::uint64_t SegmentNow() const;
    // Where the replay stops for the next or the previous mark from `position` (lines played),
    // or false when there is none. The previous one is half a second back at least.
    bool NextStop(std::uint64_t position, std::uint64_t& stop) const;
    bool PreviousStop(std::uint64_t position, std::uint64_t& stop) const;

private:
    std::vector<Mark> marks;
    std::string filePath;  // empty: kept nowhere
};

extern SessionMarks sessionMarks;

// M places a mark; during a replay N and B seek to the next and the previous mark.
void AnswerMarkKeys();
