// tarvane-report: a session report of recordings, with their range of motion, as PDF, SVG or PNG.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/marks.h"
#include "app/version.h"
#include "engine/files/file_beside.h"
#include "output_check.h"
#include "page_files.h"
#include "report_arguments.h"
#include "report_plan.h"
#include "study_all.h"
#include "summary_csv.h"

namespace {

constexpr const char* kUsage =
    "Usage: tarvane-report RECORDING... -o REPORT.pdf [--summary SUMMARY.csv]\n"
    "Replays each Tarvane recording through the decoder, the arm model and the figure and draws\n"
    "a report of it: a page of facts (length, lines, frames, frames per second, bytes that were\n"
    "not part of a frame, gaps of over a second without a frame, marks), its range of motion\n"
    "(minimum, maximum, range and mean of each joint angle, in degrees, for the whole recording\n"
    "and for each segment between its marks), and plots over time of the four joint angles and\n"
    "of the six raw channels with the marks as labelled lines. With several recordings a last\n"
    "page compares their range of motion in the order given. Each recording's marks are read\n"
    "from beside it (RECORDING.marks).\n"
    "\n"
    "Joint angles: elbow flexion (0 = a straight arm), shoulder elevation (0 = hanging,\n"
    "90 = level, 180 = overhead), shoulder plane (0 = forward, 90 = to the side), forearm\n"
    "rotation.\n"
    "\n"
    "  -o, --output REPORT   the report: REPORT.pdf, or REPORT.svg or REPORT.png for one file a\n"
    "                        page (REPORT-1.png, REPORT-2.png, ...); A4 landscape\n"
    "  --summary FILE.csv    also write the numbers as CSV: recording,segment,label,start_s,\n"
    "                        end_s,frames, then NAME_min,NAME_max,NAME_range,NAME_mean for\n"
    "                        elbow_flexion_deg, shoulder_elevation_deg, shoulder_plane_deg and\n"
    "                        forearm_rotation_deg; a row per segment (0, 1, ...) and a row\n"
    "                        \"all\" per recording\n"
    "  --help                show this text\n"
    "  --version             show the version\n"
    "\n"
    "Every file is written beside its target and renamed into place once complete; an output\n"
    "that is one of the inputs is refused.\n";

void Say(const std::string& message) { std::fprintf(stderr, "tarvane-report: %s\n", message.c_str()); }

// A line on the terminal that each call overwrites; nothing when standard error is no terminal.
class ProgressLine {
public:
    // The terminal is asked about once, here. Show does not look at the answer, so callers test
    // Shown first and also save building the text.
    ProgressLine() : shown(isatty(STDERR_FILENO) != 0) {}
    bool Shown() const { return shown; }
    void Show(const std::string& text) {
        // The carriage return and the erase-to-end-of-line code replace the previous text, so a
        // shorter message leaves no tail of a longer one.
        std::fprintf(stderr, "\r\033[Ktarvane-report: %s", text.c_str());
        used = true;
    }
    void Clear() {
        // Erases only when something was shown since the last Clear, so a log file gets no control
        // codes and a second call does nothing.
        if (used) std::fputs("\r\033[K", stderr);
        used = false;
    }

private:
    bool shown;
    bool used = false;
};

// The marks path goes in for every recording, whether or not such a file was found, and so do
// recordings that Reportable leaves out: none of them may become an output.
std::vector<std::string> Inputs(const ReportArguments& arguments) {
    std::vector<std::string> inputs;
    for (const std::string& recording : arguments.recordings) {
        inputs.push_back(recording);
        inputs.push_back(MarksPathOf(recording));
    }
    return inputs;
}

// Says what is wrong with each recording that cannot be reported and with its marks; the
// ones that can be reported, in the order given.
std::vector<const RecordingStudy*> Reportable(const std::vector<RecordingStudy>& studies, bool& allSound) {
    std::vector<const RecordingStudy*> reportable;
    for (const RecordingStudy& study : studies) {
        // A recording with a problem clears allSound, so Run still reports the others but ends
        // with 1. Trouble with the marks is only said and leaves allSound as it was.
        if (!study.problem.empty()) {
            Say(study.problem);
            allSound = false;
            continue;
        }
        if (!study.marks.error.empty()) Say(study.marks.error + "; reported without marks");
        const std::string badLines = BadLinesText(study.marksPath, study.marks.badLines);
        if (!badLines.empty()) Say(badLines);
        // Points into the caller's vector, which must outlive the result and not grow meanwhile.
        reportable.push_back(&study);
    }
    return reportable;
}

// Each page goes through BeginPage, DrawPage and EndPage in turn, and the first failure returns
// before PutInPlace, so no target is replaced by a partly drawn report.
bool DrawReport(const ReportArguments& arguments, const ReportPlan& plan, ProgressLine& progress,
                std::string& reason) {
    PageFiles files(arguments.format, arguments.output);
    for (int page = 0; page < plan.PageCount(); ++page) {
        if (progress.Shown()) {
            progress.Show("drawing page " + std::to_string(page + 1) + " of " + std::to_string(plan.PageCount()));
        }
        cairo_t* context = files.BeginPage(reason);
        if (context == nullptr) return false;
        plan.DrawPage(context, page);
        if (!files.EndPage(reason)) return false;
    }
    return files.PutInPlace(reason);
}

bool WriteSummary(const std::string& path, const std::vector<const RecordingStudy*>& studies, std::string& reason) {
    return WriteIntoPlace(path, SummaryCsv(studies), reason);
}

// Studies the recordings, plans the pages, checks the output names, then draws and last writes the
// summary. The status is 0 only when every recording was reported and every output written: one
// with a problem among three still gives a report of two, with status 1.
int Run(const ReportArguments& arguments) {
    ProgressLine progress;
    const std::vector<RecordingStudy> studies = StudyAll(arguments.recordings, [&](double share) {
        if (progress.Shown()) progress.Show("reading, " + std::to_string(static_cast<int>(share * 100.0)) + " %");
    });
    progress.Clear();
    bool allSound = true;
    const std::vector<const RecordingStudy*> reportable = Reportable(studies, allSound);
    if (reportable.empty()) {
        Say("no recording to report");
        return 1;
    }
    const ReportPlan plan(reportable);
    // Picture formats have one name a page, so the names are known only once the plan has its page
    // count. The clash check has to wait for that, yet come before DrawReport opens a file.
    std::vector<std::string> outputs = PageFiles::Names(arguments.format, arguments.output, plan.PageCount());
    if (!arguments.summary.empty()) outputs.push_back(arguments.summary);
    const std::string clash = OutputClash(outputs, Inputs(arguments));
    if (!clash.empty()) {
        Say(clash);
        return 1;
    }
    std::string reason;
    const bool drawn = DrawReport(arguments, plan, progress, reason);
    // Cleared on success and failure alike, before Say, so that a message starts on an empty line.
    progress.Clear();
    if (!drawn) {
        Say(reason);
        return 1;
    }
    // The pages are already in place here, so a summary that fails leaves the new report standing
    // and only turns the status to 1.
    if (!arguments.summary.empty() && !WriteSummary(arguments.summary, reportable, reason)) {
        Say("cannot write " + arguments.summary + ": " + reason);
        return 1;
    }
    return allSound ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv, "tarvane-report", kUsage)) return 0;
    ReportArguments arguments;
    std::string reason;
    // Arguments that do not parse end with 2, apart from the 1 that Run gives for failed work, and
    // the usage then goes to standard error.
    if (!ParseReportArguments(argc, argv, arguments, reason)) {
        Say(reason);
        std::fputs(kUsage, stderr);
        return 2;
    }
    return Run(arguments);
}
