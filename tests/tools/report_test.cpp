/*
 * Runs the report program as a separate process in a temporary folder and judges it by its exit
 * status, its messages and the files it leaves. A test usually makes a recording through Record,
 * may write a marks file beside it, calls Report and reads the result back. PDF pages are read as
 * text with pdftotext, and the summary is split by CsvRows, in one test to be compared with
 * numbers recomputed from the exporter's rows. Times follow from line numbers at 60 lines a
 * second, so line n starts at (n - 1) / 60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;

const std::string report = BuildProgram("tarvane-report");
const std::string exporter = BuildProgram("tarvane-export");
const std::string simulator = BuildProgram("tarvane-sensor-sim");

// The order is part of the checks: it fixes the summary's column order, and indexes 0 and 1 are
// used below as elbow flexion and shoulder elevation.
const std::vector<std::string> kAngles = {"elbow_flexion_deg", "shoulder_elevation_deg", "shoulder_plane_deg",
                                          "forearm_rotation_deg"};

// A failed ASSERT leaves just this helper and the calling test goes on, so later failures in a
// test may stem from a recording that was not made. The name is relative to dir, where the
// simulator runs.
void Record(const TempDir& dir, const std::string& name, const std::string& seconds,
            const std::string& motion = "wave") {
    const ProcessResult made =
        RunProcess(simulator, {"--recording", name, "--seconds", seconds, "--motion", motion}, dir.Path());
    ASSERT_EQ(made.exitStatus, 0) << made.output;
}

ProcessResult Report(const TempDir& dir, const std::vector<std::string>& arguments) {
    return RunProcess(report, arguments, dir.Path());
}

// EXPECT is used because an ASSERT cannot leave a function that returns a value; after a failure
// the output is still returned. The programs named by the callers must be installed in /usr/bin.
std::string Tool(const std::string& program, const std::vector<std::string>& arguments, const TempDir& dir) {
    const ProcessResult run = RunProcess("/usr/bin/" + program, arguments, dir.Path());
    EXPECT_EQ(run.exitStatus, 0) << program << ": " << run.output;
    return run.output;
}

int PdfPages(const TempDir& dir, const std::string& pdf) {
    std::istringstream info(Tool("pdfinfo", {pdf}, dir));
    for (std::string line; std::getline(info, line);) {
        // rfind with position 0 tests whether the line starts with the text. The six characters of
        // "Pages:" are cut off, and stoi skips the padding before the number.
        if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    }
    return -1;
}

// The text with each run of white space as one blank.
std::string Squeezed(const std::string& text) {
    std::string squeezed;
    for (char c : text) {
        // isspace is defined for unsigned char values and EOF, so a negative char, as in UTF-8
        // text, has to be converted first.
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        // A blank is added only after a character that is not one, so white space at the start
        // vanishes and a run at the end leaves a single blank.
        if (!blank || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += blank ? ' ' : c;
    }
    return squeezed;
}

// Giving the same number as first and last page limits the text to that page, counted from 1; the
// final "-" sends it to standard output. The layout option pads columns with blanks, which is why
// some checks squeeze the text first.
std::string PageText(const TempDir& dir, const std::string& pdf, int page) {
    const std::string number = std::to_string(page);
    return Tool("pdftotext", {"-layout", "-f", number, "-l", number, pdf, "-"}, dir);
}

// Comma-separated fields; the test's labels hold no quotes.
std::vector<std::vector<std::string>> CsvRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : ReadLines(path)) {
        std::vector<std::string>& fields = rows.emplace_back();
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
        // getline yields no field after a closing comma, so "a,b," would give two fields; the
        // third, empty one is added here to keep the column count right.
        if (!line.empty() && line.back() == ',') fields.emplace_back();
    }
    return rows;
}

std::size_t Column(const std::vector<std::string>& header, const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return static_cast<std::size_t>(at - header.begin());
}

// The order of a directory iterator is unspecified, so the names are sorted for comparison with a
// sorted list.
std::vector<std::string> FilesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Running figures for one angle in one segment. The infinities let the first value replace both
// extremes, and the mean is later taken as sum / frames.
struct Range {
    long frames = 0;
    double least = INFINITY, greatest = -INFINITY, sum = 0.0;
};

// The summary's numbers are those of the export's rows of the same recording: per segment
// and for the whole, the frames, the times of the marks and each angle's extremes and mean.
TEST(Report, SummaryAgreesWithTheExportedRows) {
    TempDir dir;
    Record(dir, "session.txt", "20");
    WriteWholeFile(dir.File("session.txt.marks"), "# marks\n301 Mark 1\n901 arm raised\n");
    const ProcessResult exported = RunProcess(exporter, {"session.txt", "-o", "rows.csv"}, dir.Path());
    ASSERT_EQ(exported.exitStatus, 0) << exported.output;
    const ProcessResult made = Report(dir, {"session.txt", "-o", "report.pdf", "--summary", "summary.csv"});
    ASSERT_EQ(made.exitStatus, 0) << made.output;

    const auto rows = CsvRows(dir.File("rows.csv"));
    const std::size_t segmentColumn = Column(rows[0], "segment");
    std::map<std::string, std::vector<Range>> expected;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // Each row counts twice, in its own segment and in the whole recording, so "all" is built
        // from the same values as the segments.
        for (const std::string& part : {rows[r][segmentColumn], std::string("all")}) {
            std::vector<Range>& ranges = expected[part];
            ranges.resize(kAngles.size());
            for (std::size_t a = 0; a < kAngles.size(); ++a) {
                const double value = std::stod(rows[r][Column(rows[0], kAngles[a])]);
                ++ranges[a].frames;
                ranges[a].least = std::min(ranges[a].least, value);
                ranges[a].greatest = std::max(ranges[a].greatest, value);
                ranges[a].sum += value;
            }
        }
    }

    const auto summary = CsvRows(dir.File("summary.csv"));
    std::vector<std::string> header = {"recording", "segment", "label", "start_s", "end_s", "frames"};
    for (const std::string& angle : kAngles) {
        for (const char* statistic : {"_min", "_max", "_range", "_mean"}) header.push_back(angle + statistic);
    }
    ASSERT_EQ(summary.size(), 5u);
    EXPECT_EQ(summary[0], header);
    // The recording ends where its next line would begin.
    const double end = static_cast<double>(ReadLines(dir.File("session.txt")).size()) / 60.0;
    struct Part {
        std::string segment, label;
        double start, end;
    };
    // Segment 0 runs from the start to the first mark and bears no label; each later one starts at
    // its mark and ends where the next begins, the last at the end of the recording.
    const Part parts[] = {{"0", "", 0.0, 5.0}, {"1", "Mark 1", 5.0, 15.0}, {"2", "arm raised", 15.0, end},
                          {"all", "", 0.0, end}};
    for (std::size_t p = 0; p < std::size(parts); ++p) {
        const std::vector<std::string>& row = summary[p + 1];
        ASSERT_EQ(row.size(), header.size()) << p;
        EXPECT_EQ(row[0], "session.txt");
        EXPECT_EQ(row[1], parts[p].segment);
        EXPECT_EQ(row[2], parts[p].label);
        EXPECT_DOUBLE_EQ(std::stod(row[3]), parts[p].start) << p;
        EXPECT_DOUBLE_EQ(std::stod(row[4]), parts[p].end) << p;
        const std::vector<Range>& ranges = expected[parts[p].segment];
        ASSERT_EQ(ranges.size(), kAngles.size()) << p;
        EXPECT_EQ(std::stol(row[5]), ranges[0].frames) << p;
        for (std::size_t a = 0; a < kAngles.size(); ++a) {
            // The export writes nine significant digits; the summary all of them.
            const double tolerance = 1e-6 * std::max(1.0, std::fabs(ranges[a].greatest - ranges[a].least));
            const double mean = ranges[a].sum / static_cast<double>(ranges[a].frames);
            // Six columns precede the angles and each angle takes four, so the minimum of angle 2
            // is in column 6 + 4 * 2 = 14.
            EXPECT_NEAR(std::stod(row[6 + 4 * a]), ranges[a].least, tolerance) << kAngles[a] << " " << p;
            EXPECT_NEAR(std::stod(row[7 + 4 * a]), ranges[a].greatest, tolerance) << kAngles[a] << " " << p;
            EXPECT_NEAR(std::stod(row[8 + 4 * a]), ranges[a].greatest - ranges[a].least, tolerance) << kAngles[a];
            EXPECT_NEAR(std::stod(row[9 + 4 * a]), mean, tolerance) << kAngles[a] << " " << p;
        }
    }
    // The arm waves: the elbow bends and the shoulder rises over the recording.
    EXPECT_GT(expected["all"][0].greatest - expected["all"][0].least, 45.0);
    EXPECT_GT(expected["all"][1].greatest - expected["all"][1].least, 45.0);
}

TEST(Report, PdfHasThePagesAndTextsOfARecording) {
    TempDir dir;
    Record(dir, "session1.txt", "70");
    WriteWholeFile(dir.File("session1.txt.marks"), "600 Mark 1\n1800 pain here\n");
    WriteWholeFile(dir.File("report.pdf"), "an older report");
    const ProcessResult made = Report(dir, {"session1.txt", "-o", "report.pdf"});
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    EXPECT_EQ(made.output, "");
    // Written beside and renamed: nothing else is left.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"report.pdf", "session1.txt", "session1.txt.marks"}));

    ASSERT_EQ(PdfPages(dir, "report.pdf"), 5);
    const std::string facts = PageText(dir, "report.pdf", 1);
    const std::size_t lines = ReadLines(dir.File("session1.txt")).size();
    for (const std::string& text : {std::string("Session report: session1.txt"), std::string("01:10.0"),
                                    "Lines " + std::to_string(lines), std::string("Bytes not part of a frame"),
                                    std::string("Gaps over 1 s without data"), std::string("2, from session1.txt.marks"),
                                    std::string("page 1 of 5")}) {
        EXPECT_NE(Squeezed(facts).find(text), std::string::npos) << text << "\n" << facts;
    }
    long frames = 0;
    double perSecond = 0.0;
    const std::string squeezed = Squeezed(facts);
    // The squeezed text runs two rows of the table together, as in "Frames 7466 Frames per second
    // 106.7", so a single format reads both figures.
    ASSERT_EQ(std::sscanf(squeezed.c_str() + squeezed.find("Frames "), "Frames %ld Frames per second %lf", &frames,
                          &perSecond),
              2)
        << facts;
    // 0.05 is the most that rounding to one decimal can move the rate.
    EXPECT_NEAR(perSecond, static_cast<double>(frames) / (static_cast<double>(lines) / 60.0), 0.05);
    EXPECT_GT(frames, 7000);
    const std::string ranges = PageText(dir, "report.pdf", 2);
    for (const char* text : {"Range of motion", "Elbow flexion, degrees", "whole recording", "before the first mark",
                             "Mark 1", "pain here", "00:09.9", "00:29.9", "01:10.0"}) {
        EXPECT_NE(ranges.find(text), std::string::npos) << text << "\n" << ranges;
    }
    const std::string angles = PageText(dir, "report.pdf", 3);
    for (const char* text : {"Joint angles", "Elbow flexion", "Shoulder elevation", "Shoulder plane",
                             "Forearm rotation", "pain here", "time, s", "degrees"}) {
        EXPECT_NE(angles.find(text), std::string::npos) << text << "\n" << angles;
    }
    EXPECT_NE(PageText(dir, "report.pdf", 4).find("Channel 1: lower arm x"), std::string::npos);
    EXPECT_NE(PageText(dir, "report.pdf", 5).find("Channel 6: upper arm z"), std::string::npos);
    // The text is set in the usual font, embedded.
    EXPECT_NE(Tool("pdffonts", {"report.pdf"}, dir).find("DejaVuSans"), std::string::npos);
}

// Two seconds of nothing but sync bytes in the middle of a recording: a gap, and bytes that
// were not part of a frame.
TEST(Report, FactsNameTheGapsWithoutFramesAndTheStrayBytes) {
    TempDir dir;
    Record(dir, "part.txt", "4");
    const std::vector<std::string> lines = ReadLines(dir.File("part.txt"));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // 120 lines at 60 a second last 2 s and hold 120 bytes, which gives both figures checked
    // below: the gap from 4 s to 6 s and the stray byte count.
    for (int i = 0; i < 120; ++i) text += "1 \n";
    for (const std::string& line : lines) text += line + "\n";
    WriteWholeFile(dir.File("gap.txt"), text);
    ASSERT_EQ(Report(dir, {"gap.txt", "-o", "r.pdf"}).exitStatus, 0);
    const std::string facts = Squeezed(PageText(dir, "r.pdf", 1));
    EXPECT_NE(facts.find("Gaps over 1 s without data 1 00:04.0 to 00:06.0, 2.0 s"), std::string::npos) << facts;
    EXPECT_NE(facts.find("Bytes not part of a frame 120 of "), std::string::npos) << facts;
}

TEST(Report, ComparesSeveralRecordingsOnALastPage) {
    TempDir dir;
    Record(dir, "week1.txt", "10", "still");
    Record(dir, "week2.txt", "10");
    // The copy has the same content under a name that sorts before the others, so it tests both
    // that the numbers repeat and that the order of the command line is kept.
    fs::copy_file(dir.File("week2.txt"), dir.File("again.txt"));
    const ProcessResult made =
        Report(dir, {"week1.txt", "week2.txt", "again.txt", "-o", "all.pdf", "--summary", "all.csv"});
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    // Three recordings of five pages each and the comparison page: 3 * 5 + 1 = 16. The second
    // recording therefore starts on page 6.
    ASSERT_EQ(PdfPages(dir, "all.pdf"), 16);
    EXPECT_NE(PageText(dir, "all.pdf", 6).find("Session report: week2.txt"), std::string::npos);
    const std::string comparison = PageText(dir, "all.pdf", 16);
    for (const char* text : {"Comparison", "week1.txt", "week2.txt", "again.txt", "Forearm rotation", "recording"}) {
        EXPECT_NE(comparison.find(text), std::string::npos) << text << "\n" << comparison;
    }
    EXPECT_LT(comparison.find("week1.txt"), comparison.find("week2.txt"));
    EXPECT_LT(comparison.find("week2.txt"), comparison.find("again.txt"));
    // Each recording without marks: segment 0 and all. The same recording twice gives the same
    // numbers: one recording's model does not carry into the next.
    const auto summary = CsvRows(dir.File("all.csv"));
    ASSERT_EQ(summary.size(), 7u);
    EXPECT_EQ(summary[1][0] + " " + summary[1][1], "week1.txt 0");
    EXPECT_EQ(summary[2][0] + " " + summary[2][1], "week1.txt all");
    EXPECT_EQ(summary[4][0] + " " + summary[4][1], "week2.txt all");
    EXPECT_EQ(summary[1][5], summary[2][5]);
    // Rows 3 and 4 belong to week2.txt, and two rows further on stand those of again.txt. The
    // first field is skipped because the file names differ.
    for (std::size_t row : {3, 4}) {
        EXPECT_EQ(std::vector<std::string>(summary[row].begin() + 1, summary[row].end()),
                  std::vector<std::string>(summary[row + 2].begin() + 1, summary[row + 2].end()));
    }
}

TEST(Report, ManyMarksContinueTheTableOnAnotherPage) {
    TempDir dir;
    Record(dir, "long.txt", "60");
    std::string marks;
    for (int m = 1; m <= 60; ++m) marks += std::to_string(m * 59) + " step " + std::to_string(m) + "\n";
    WriteWholeFile(dir.File("long.txt.marks"), marks);
    ASSERT_EQ(Report(dir, {"long.txt", "-o", "r.pdf"}).exitStatus, 0);
    // One page more than the usual five, for the rest of the table.
    ASSERT_EQ(PdfPages(dir, "r.pdf"), 6);
    const std::string second = PageText(dir, "r.pdf", 3);
    EXPECT_NE(second.find("Range of motion (continued)"), std::string::npos) << second;
    EXPECT_NE(second.find("step 60"), std::string::npos) << second;
}

struct PageFormatCase {
    std::string output;
    std::string firstBytes;
};

TEST(Report, SvgAndPngAreOneFileAPage) {
    const PageFormatCase cases[] = {{"pages.png", "\x89PNG"}, {"pages.svg", "<?xml"}};
    for (const PageFormatCase& c : cases) {
        TempDir dir;
        Record(dir, "rec.txt", "5");
        const ProcessResult made = Report(dir, {"rec.txt", "-o", c.output});
        ASSERT_EQ(made.exitStatus, 0) << made.output;
        const std::string stem = fs::path(c.output).stem().string();
        const std::string extension = fs::path(c.output).extension().string();
        // The list names the recording and the five numbered pages, such as pages-1.png; a file
        // called pages.png or a leftover would break the comparison.
        std::vector<std::string> expected = {"rec.txt"};
        for (int page = 1; page <= 5; ++page) {
            const std::string name = stem + "-" + std::to_string(page) + extension;
            expected.push_back(name);
            const std::string content = ReadWholeFile(dir.File(name));
            EXPECT_EQ(content.substr(0, c.firstBytes.size()), c.firstBytes) << name;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesIn(dir), expected) << c.output;
    }
}

TEST(Report, PngPagesAreA4At150DotsAnInch) {
    TempDir dir;
    Record(dir, "rec.txt", "5");
    ASSERT_EQ(Report(dir, {"rec.txt", "-o", "p.png"}).exitStatus, 0);
    const std::string png = ReadWholeFile(dir.File("p-3.png"));
    // Eight signature bytes, a four-byte length and the letters IHDR come before the width at 16
    // to 19 and the height at 20 to 23, so 24 bytes must exist.
    ASSERT_GE(png.size(), 24u);
    // char may be signed; without the conversion a byte such as 0xDA would turn negative and spoil
    // the number put together from the bytes.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
    // PNG stores the high byte first. A4 lying on its side is 297 mm wide, 297 / 25.4 * 150 =
    // 1753.9 dots, and 210 mm high, 1240.2 dots.
    EXPECT_EQ(at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19), 1754);
    EXPECT_EQ(at(20) << 24 | at(21) << 16 | at(22) << 8 | at(23), 1240);
}

TEST(Report, SaysWhatIsWrongWithEachBadRecordingAndReportsTheOthers) {
    TempDir dir;
    Record(dir, "good.txt", "5");
    WriteWholeFile(dir.File("empty.txt"), "");
    WriteWholeFile(dir.File("noise.txt"), "7 7 7 \n9 9 \n");
    fs::create_directory(dir.File("folder.txt"));
    const ProcessResult made = Report(dir, {"missing.txt", "empty.txt", "good.txt", "noise.txt", "folder.txt", "-o",
                                            "r.pdf", "--summary", "s.csv"});
    // The status is 1 although a report is written, so a caller can tell that some recordings were
    // left out.
    EXPECT_EQ(made.exitStatus, 1);
    for (const char* text : {"tarvane-report: cannot open missing.txt: ", "tarvane-report: empty.txt is empty",
                             "tarvane-report: noise.txt holds no frame", "tarvane-report: cannot open folder.txt: "}) {
        EXPECT_NE(made.output.find(text), std::string::npos) << text << "\n" << made.output;
    }
    EXPECT_EQ(made.output.find("good.txt"), std::string::npos) << made.output;
    // One readable recording gives its five pages and no comparison page.
    EXPECT_EQ(PdfPages(dir, "r.pdf"), 5);
    const auto summary = CsvRows(dir.File("s.csv"));
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[1][0], "good.txt");

    // Without a single usable recording, neither output may be created.
    const ProcessResult none = Report(dir, {"missing.txt", "empty.txt", "-o", "none.pdf", "--summary", "none.csv"});
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_NE(none.output.find("no recording to report"), std::string::npos) << none.output;
    EXPECT_FALSE(fs::exists(dir.File("none.pdf")));
    EXPECT_FALSE(fs::exists(dir.File("none.csv")));
}

TEST(Report, NamesMalformedMarksAndLeavesThemOut) {
    TempDir dir;
    Record(dir, "rec.txt", "5");
    WriteWholeFile(dir.File("rec.txt.marks"), "# edited\nlater\n120 kept, \"so\"\n-5 no\n200 caf\xe9\n");
    const ProcessResult made = Report(dir, {"rec.txt", "-o", "r.pdf", "--summary", "s.csv"});
    EXPECT_EQ(made.exitStatus, 0) << made.output;
    EXPECT_EQ(made.output.rfind("tarvane-report: rec.txt.marks: lines 2 and 4 ", 0), 0u) << made.output;
    // Read as raw lines because CsvRows would split at the comma inside the quoted label. The
    // start time expected for segment 1 is (120 - 1) / 60 s.
    const std::vector<std::string> summary = ReadLines(dir.File("s.csv"));
    ASSERT_EQ(summary.size(), 5u);
    // A label with a comma or a quote is quoted as CSV quotes it.
    EXPECT_EQ(summary[2].rfind("rec.txt,1,\"kept, \"\"so\"\"\",1.9833333333333334,", 0), 0u) << summary[2];
    EXPECT_NE(PageText(dir, "r.pdf", 1).find("2, from rec.txt.marks (2 malformed lines left out)"), std::string::npos);
    // A label typed in Latin-1 is drawn with a replacement character for its stray byte.
    const std::string ranges = PageText(dir, "r.pdf", 2);
    EXPECT_NE(ranges.find("kept, \"so\""), std::string::npos) << ranges;
    EXPECT_NE(ranges.find("caf\uFFFD"), std::string::npos) << ranges;
}

// On a terminal a line shows how far it has got and is cleared at the end; elsewhere nothing
// (the other tests see empty output).
TEST(Report, ShowsProgressOnATerminal) {
    TempDir dir;
    Record(dir, "rec.txt", "5");
    // script runs the command on a pseudo-terminal, so the program finds a terminal as its output;
    // the e option passes on the command's exit status, and the typescript goes to /dev/null. The
    // inner quotes keep a path with blanks in one piece.
    const ProcessResult run =
        RunProcess("/usr/bin/script", {"-qec", "'" + report + "' rec.txt -o r.pdf", "/dev/null"}, dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The carriage return and ESC [ K go back to the start of the line and clear it, so a message
    // replaces the one before; the same pair after page 5 wipes the last message.
    EXPECT_NE(run.output.find("\r\033[Ktarvane-report: drawing page 1 of 5"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("drawing page 5 of 5\r\033[K"), std::string::npos) << run.output;
    EXPECT_EQ(PdfPages(dir, "r.pdf"), 5);
}

struct RefusedCase {
    std::vector<std::string> arguments;
    std::string message;
};

TEST(Report, RefusesToWriteOverItsInputs) {
    TempDir dir;
    Record(dir, "take.pdf", "2");
    Record(dir, "rec.txt", "2");
    WriteWholeFile(dir.File("rec.txt.marks"), "10 one\n");
    fs::create_symlink("take.pdf", dir.File("link.pdf"));
    const std::string recording = ReadWholeFile(dir.File("take.pdf"));
    const std::string marks = ReadWholeFile(dir.File("rec.txt.marks"));
    // The same file is reached by its name, through a link and by another spelling of the path, so
    // comparing names as text would not be enough. The marks file counts as an input though the
    // command line does not name it as one.
    const RefusedCase cases[] = {
        {{"take.pdf", "-o", "take.pdf"}, "refusing to write take.pdf: it is the input take.pdf"},
        {{"take.pdf", "-o", "link.pdf"}, "refusing to write link.pdf: it is the input take.pdf"},
        {{"take.pdf", "-o", "./take.pdf"}, "refusing to write ./take.pdf"},
        {{"rec.txt", "-o", "r.pdf", "--summary", "rec.txt"}, "refusing to write rec.txt"},
        {{"rec.txt", "-o", "r.pdf", "--summary", "rec.txt.marks"}, "refusing to write rec.txt.marks"},
        {{"rec.txt", "-o", "r.pdf", "--summary", "r.pdf"}, "refusing to write r.pdf twice"},
        {{"rec.txt", "-o", "no/such/folder/r.pdf"}, "cannot write no/such/folder/r.pdf: "},
    };
    for (const RefusedCase& c : cases) {
        const ProcessResult run = Report(dir, c.arguments);
        EXPECT_EQ(run.exitStatus, 1) << c.arguments.back();
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.message << "\n" << run.output;
    }
    EXPECT_EQ(ReadWholeFile(dir.File("take.pdf")), recording);
    EXPECT_EQ(ReadWholeFile(dir.File("rec.txt.marks")), marks);
    // No report may appear either, even where just the summary's name was refused.
    EXPECT_FALSE(fs::exists(dir.File("r.pdf")));
}

TEST(Report, CommandLine) {
    TempDir dir;
    const ProcessResult help = Report(dir, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.output.rfind("Usage: tarvane-report RECORDING... -o REPORT.pdf [--summary SUMMARY.csv]", 0), 0u);
    const ProcessResult version = Report(dir, {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output.rfind("tarvane-report ", 0), 0u) << version.output;

    const RefusedCase cases[] = {
        {{}, "no recording named"},
        {{"rec.txt"}, "no report named: give -o REPORT.pdf"},
        {{"rec.txt", "-o"}, "-o needs a file name"},
        {{"rec.txt", "-o", "r.pdf", "--summary"}, "--summary needs a file name"},
        {{"rec.txt", "-o", "r.txt"}, "the report's name must end in .pdf, .svg or .png: r.txt"},
        {{"rec.txt", "-o", "r.pdf", "--colour"}, "unknown option --colour"},
    };
    for (const RefusedCase& c : cases) {
        const ProcessResult run = Report(dir, c.arguments);
        // A wrong command line ends with 2 and the usage text, unlike the status 1 of a run that
        // fails on its files.
        EXPECT_EQ(run.exitStatus, 2) << c.message;
        EXPECT_EQ(run.output.rfind("tarvane-report: " + c.message + "\nUsage: ", 0), 0u) << run.output;
    }
}

}  // namespace
