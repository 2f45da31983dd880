/*
 * Checks the walk that decodes a recording line by line and hands each line, with the frames
 * completed on it, to a callback while it adds up totals. Small recordings are written as text and
 * walked, and the results are held against hand-counted bytes, against a separate run of the
 * decoder over the same bytes, and against the CSV of the export program. That last test needs the
 * built program, which it runs inside the temporary directory.
 */
#include "analysis/recording_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>

#include "support/process.h"
#include "sensor/frame_encoder.h"

namespace {

std::string FrameText(const SensorReadings& readings) {
    std::string text = "1 ";
    for (std::uint8_t byte : FrameEncoder::Pack(readings)) text += std::to_string(byte) + " ";
    return text;
}

// Empty fields between commas are kept, but an empty one after the last comma is lost, as getline
// finds nothing left to read.
std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    std::stringstream stream(row);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    return fields;
}

std::string G9(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// Two frames on the first line, then noise and a frame torn by a sync, a line of words, a
// frame split over two lines, and a line of nothing but noise.
TEST(RecordingWalk, VisitsEveryLineWithTheFramesItCompleted) {
    TempDir dir;
    const std::string rest = FrameText({748, 748, 1000, 748, 748, 1000});
    const std::string bent = FrameText({748, 1000, 748, 900, 748, 748});
    // The first ten characters of `bent` hold four whole numbers, so the line break falls between
    // two bytes and not inside one.
    WriteWholeFile(dir.File("rec.txt"), rest + bent + "\n" + "7 7 1 2 3 " + rest + "\n" + "words\n" +
                                            bent.substr(0, 10) + "\n" + bent.substr(10) + "\n" + "9 9 \n");
    std::vector<std::pair<std::uint64_t, std::size_t>> lines;
    std::vector<std::uint64_t> frames;
    PlayTotals totals;
    std::string error;
    ASSERT_TRUE(WalkRecording(
        dir.File("rec.txt"),
        [&](const WalkedLine& line) {
            lines.emplace_back(line.record, line.frames.size());
            for (const WalkedFrame& frame : line.frames) frames.push_back(frame.frame);
        },
        totals, error))
        << error;
    EXPECT_EQ(lines, (std::vector<std::pair<std::uint64_t, std::size_t>>{{1, 2}, {2, 1}, {3, 0}, {4, 0}, {5, 1}, {6, 0}}));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(totals.lines, 6u);
    EXPECT_EQ(totals.frames, 4u);
    // A frame takes 9 bytes, a sync and 8 of payload, so four frames take 36 of these 43 and leave
    // 7 stray. The line of words adds no bytes.
    EXPECT_EQ(totals.bytes, 18u + 14u + 0u + 4u + 5u + 2u);
    // 7 7 before the sync, the sync and 2 3 it cut short, and 9 9 at the end.
    EXPECT_EQ(totals.strayBytes, 7u);
}

// Noise, torn frames and frames split over lines: the stray bytes are all but the frames' payloads
// and the syncs right before them (a frame's payload bytes follow each other, as any sync
// between would start a new frame).
TEST(RecordingWalk, CountsAsStrayAllButTheFramesAndTheirSyncs) {
    TempDir dir;
    std::mt19937 random(21);
    std::vector<std::uint8_t> stream;
    std::string recording;
    for (int line = 0; line < 200; ++line) {
        const int count = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            // Roughly one byte in four is a sync, which tears many frames. The fixed seed gives
            // the same stream on every run.
            const auto byte = static_cast<std::uint8_t>(random() % 4 == 0 ? FrameDecoder::SYNC : random() % 256);
            stream.push_back(byte);
            recording += std::to_string(byte) + " ";
        }
        recording += "\n";
    }
    WriteWholeFile(dir.File("rec.txt"), recording);
    std::uint64_t frames = 0;
    std::uint64_t framed = 0;
    FrameDecoder decoder;
    SensorFrame frame;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        if (!decoder.Feed(stream[i], frame)) continue;
        ++frames;
        framed += FrameDecoder::payloadSize;
        // Here `i` is the payload's last byte, so the byte before the payload is payloadSize back:
        // for a frame opening the stream, 8 - 8 = 0. The first check keeps the unsigned index from
        // wrapping below zero.
        if (i >= FrameDecoder::payloadSize && stream[i - FrameDecoder::payloadSize] == FrameDecoder::SYNC) ++framed;
    }
    PlayTotals totals;
    std::string error;
    ASSERT_TRUE(WalkRecording(dir.File("rec.txt"), [](const WalkedLine&) {}, totals, error)) << error;
    EXPECT_EQ(totals.frames, frames);
    EXPECT_EQ(totals.bytes, stream.size());
    EXPECT_EQ(totals.strayBytes, stream.size() - framed);
    EXPECT_GT(totals.strayBytes, 0u);
    EXPECT_GT(frames, 50u);
}

TEST(RecordingWalk, ARecordingThatCannotBeOpenedSaysWhy) {
    TempDir dir;
    PlayTotals totals;
    std::string error;
    EXPECT_FALSE(WalkRecording(dir.File("missing.txt"), [](const WalkedLine&) {}, totals, error));
    EXPECT_EQ(error, "cannot open " + dir.File("missing.txt") + ": No such file or directory");
}

// The export's joint-angle columns are the walk's angles of the same frames, which follow the
// figure as it is posed.
TEST(RecordingWalk, TheExportsJointAnglesAreThoseOfTheWalk) {
    TempDir dir;
    std::string recording;
    SensorReadings readings = {748, 748, 1000, 748, 748, 1000};
    for (int frame = 0; frame < 300; ++frame) {
        for (std::size_t i = 0; i < readings.size(); ++i) {
            // Each reading drifts by -20 to 20 a frame: in frame 0 the first goes from 748 to 728,
            // the third from 1000 to 1006. The remainder is unsigned, so it is cast before 20 is
            // taken off.
            readings[i] = std::clamp(readings[i] + static_cast<int>((frame * 7 + i * 13) % 41) - 20, 0, 1023);
        }
        // The first line holds one frame and later ones three; the last two frames get their line
        // end when the file is written.
        recording += FrameText(readings) + (frame % 3 == 0 ? "\n" : "");
    }
    WriteWholeFile(dir.File("rec.txt"), recording + "\n");
    std::vector<std::string> walked;
    PlayTotals totals;
    std::string error;
    ASSERT_TRUE(WalkRecording(
        dir.File("rec.txt"),
        [&](const WalkedLine& line) {
            for (const WalkedFrame& frame : line.frames) {
                std::string text;
                for (double angle : frame.angles.Values()) text += G9(angle) + ",";
                walked.push_back(text);
            }
        },
        totals, error));
    const ProcessResult run = RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "out.csv"}, dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> rows = ReadLines(dir.File("out.csv"));
    ASSERT_EQ(rows.size(), walked.size() + 1);
    const std::vector<std::string> header = Fields(rows[0]);
    const auto first = std::find(header.begin(), header.end(), "elbow_flexion_deg") - header.begin();
    // The four angles are followed by one more column. A missing name fails here too, as `first`
    // would then equal the header's size, so the indexing below stays within the header's columns.
    ASSERT_EQ(header.size(), static_cast<std::size_t>(first) + 5);
    std::set<std::string> distinct;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> fields = Fields(rows[i]);
        std::string text;
        for (std::size_t f = 0; f < 4; ++f) text += fields[static_cast<std::size_t>(first) + f] + ",";
        EXPECT_EQ(text, walked[i - 1]) << "frame " << i;
        distinct.insert(text);
    }
    EXPECT_GT(distinct.size(), 100u) << "the arm hardly moved";
}

}  // namespace
