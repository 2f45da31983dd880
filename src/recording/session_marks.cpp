#include "recording/session_marks.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

#include "app/app_state.h"
#include "app/path_text.h"
#include "console.h"
#include "engine/gamex.h"
#include "engine/files/file_beside.h"
#include "recording/recording.h"
#include "recording/replay_transport.h"
#include "ui/transport_bar.h"

SessionMarks sessionMarks;

namespace {

constexpr std::string_view kLabelStart = "Mark ";

// The number of a label "Mark N", or 0.
std::uint64_t MarkNumber(const std::string& label) {
    if (!label.starts_with(kLabelStart)) return 0;
    std::uint64_t number = 0;
    const char* const end = label.data() + label.size();
    const auto [after, error] = std::from_chars(label.data() + kLabelStart.size(), end, number);
    return error == std::errc() && after == end ? number : 0;
}

// One more than the marks there are, and than any "Mark N" among them, which a person may
// have kept while removing others.
std::uint64_t NextMarkNumber(std::span<const Mark> marks) {
    std::uint64_t highest = marks.size();
    for (const Mark& mark : marks) highest = std::max(highest, MarkNumber(mark.label));
    return highest == std::numeric_limits<std::uint64_t>::max() ? highest : highest + 1;
}

void Say(const std::string& before, const std::string& path, const std::string& after) {
    debugConsole->PrintLine("%s", PathMessage(before, path, after).c_str());
}

// Without the file of an older recording of the same name, whose marks would not fit.
void RemoveMarksFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::remove(path, error) && error) {
        Say("Could not remove ", path, ": " + error.message());
    }
}

// A mark passed less than half a second ago is not the previous one: B pressed again and
// again goes back from mark to mark while the replay plays on.
constexpr std::uint64_t kJustPassed = 30;

bool Replaying() { return recordingState == RecordingState::Replaying; }

// A mark before line L is where L - 1 lines have been played.
std::uint64_t StopOf(const Mark& mark) { return mark.line - 1; }

}  // namespace

void SessionMarks::StartRecording() {
    marks.clear();
    filePath = MarksPathOf(kWorkingLogName);
    RemoveMarksFile(filePath);
}

void SessionMarks::StartReplay(const std::string& path) {
    filePath = MarksPathOf(path);
    MarksRead read = ReadMarks(filePath);
    if (!read.error.empty()) {
        Say("Could not read ", filePath, ": " + read.error + "; the replay shows no marks");
    }
    if (!read.badLines.empty()) debugConsole->PrintLine("%s", BadLinesText(filePath, read.badLines).c_str());
    marks = std::move(read.marks);
}

void SessionMarks::Finish() {
    marks.clear();
    filePath.clear();
}

void SessionMarks::PlaceNow() {
    Mark mark;
    mark.label = std::string(kLabelStart) + std::to_string(NextMarkNumber(marks));
    if (recordingState == RecordingState::Idle) {
        mark.line = tickNumber + 1;
        debugConsole->PrintLine("%s", mark.label.c_str());
    } else {
        mark.line = (Replaying() ? replayLineNumber : recordedLineCount) + 1;
        debugConsole->PrintLine("%s at %s", mark.label.c_str(), ReplayClock(mark.line - 1).c_str());
    }
    const auto after = std::upper_bound(marks.begin(), marks.end(), mark.line,
                                        [](std::uint64_t line, const Mark& m) { return line < m.line; });
    std::string reason;
    if (!filePath.empty() && !AppendMark(filePath, mark, reason)) {
        Say("Could not write ", filePath, ": " + reason);
    }
    marks.insert(after, std::move(mark));
}

void SessionMarks::SaveBeside(const std::string& destination) {
    const std::string target = MarksPathOf(destination);
    if (marks.empty()) {
        RemoveMarksFile(target);
        return;
    }
    // The file as it is, with whatever a person changed in it meanwhile; the marks as placed
    // when it could not be written.
    std::string reason;
    std::error_code error;
    const bool copied = std::filesystem::is_regular_file(filePath, error) && CopyIntoPlace(filePath, target, reason);
    if (!copied && !WriteMarks(target, marks, reason)) {
        Say("Could not save the marks to ", target, ": " + reason);
    }
}

std::uint64_t SessionMarks::SegmentNow() const {
    return Replaying() ? SegmentOf(marks, replayLineNumber) : marks.size();
}

bool SessionMarks::NextStop(std::uint64_t position, std::uint64_t& stop) const {
    const auto next = std::find_if(marks.begin(), marks.end(), [position](const Mark& m) { return StopOf(m) > position; });
    if (next == marks.end()) return false;
    stop = StopOf(*next);
    return true;
}

bool SessionMarks::PreviousStop(std::uint64_t position, std::uint64_t& stop) const {
    const auto previous = std::find_if(marks.rbegin(), marks.rend(),
                                       [position](const Mark& m) { return StopOf(m) + kJustPassed < position; });
    if (previous == marks.rend()) return false;
    stop = StopOf(*previous);
    return true;
}

void AnswerMarkKeys() {
    if (GameX.KeyPressed(KeyCode::M)) sessionMarks.PlaceNow();
    std::uint64_t stop = 0;
    if (GameX.KeyPressed(KeyCode::N) && Replaying() && sessionMarks.NextStop(replayLineNumber, stop)) {
        replayTransport.SeekTo(stop);
    }
    if (GameX.KeyPressed(KeyCode::B) && Replaying() && sessionMarks.PreviousStop(replayLineNumber, stop)) {
        replayTransport.SeekTo(stop);
    }
}
