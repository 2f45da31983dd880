/*
 * Gathers all that the report needs of one recording in a single walk over its file.
 * StudyRecording reads the marks first, because their number sizes the ranges that TakeLine fills,
 * segment by segment, as the walk hands it lines. The gaps and the checks for an empty recording
 * need the final totals, so they come after the walk; a walk that fails returns before them.
 */
#include "recording_study.h"

namespace {

void TakeLine(RecordingStudy& study, FrameGaps& gaps, const WalkedLine& line) {
    // Returning before FrameOn leaves a line without frames as a quiet one for the gaps.
    if (line.frames.empty()) return;
    gaps.FrameOn(line.record);
    const std::size_t segment = SegmentOf(study.marks.marks, line.record);
    for (const WalkedFrame& frame : line.frames) {
        study.ranges.Add(segment, frame.angles);
        const auto values = frame.angles.Values();
        for (std::size_t i = 0; i < values.size(); ++i) {
            study.angles[i].Add(line.record, static_cast<float>(values[i]));
        }
        const Vector3& lower = frame.sensor.accel1;
        const Vector3& upper = frame.sensor.accel2;
        const std::array<float, 6> channels = {lower.x, lower.y, lower.z, upper.x, upper.y, upper.z};
        for (std::size_t i = 0; i < channels.size(); ++i) study.channels[i].Add(line.record, channels[i]);
    }
}

}  // namespace

RecordingStudy StudyRecording(const std::string& path, const std::function<void(std::uint64_t bytesRead)>& progress) {
    RecordingStudy study;
    study.path = path;
    study.marksPath = MarksPathOf(path);
    study.marks = ReadMarks(study.marksPath);
    // After a read error no mark is kept, so the segments never rest on a partial list; the error
    // text stays in the study.
    if (!study.marks.error.empty()) study.marks.marks.clear();
    study.ranges = RangeOfMotion(study.marks.marks.size());
    FrameGaps gaps;
    const auto visit = [&](const WalkedLine& line) { TakeLine(study, gaps, line); };
    const auto walkProgress = [&](std::uint64_t, std::uint64_t bytesRead) { progress(bytesRead); };
    if (!WalkRecording(path, visit, study.totals, study.problem, walkProgress)) return study;
    gaps.End(study.totals.lines);
    study.gaps = gaps.Gaps();
    if (study.totals.lines == 0) {
        study.problem = path + " is empty";
    } else if (study.totals.frames == 0) {
        study.problem = path + " holds no frame";
    }
    return study;
}
