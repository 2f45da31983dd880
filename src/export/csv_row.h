#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/joint_angles.h"

class Figure;
class LowerArm;
class UpperArm;
struct SensorFrame;

// One CSV row of the model's numbers, as the export and the live CSV write them: taken right
// after a frame has moved the arm and posed the figure, formatted later.

extern const char* const kCsvHeader;

struct CsvRow {
    std::uint64_t frame = 0;
    std::uint64_t record = 0;  // a recording's line, or a live run's tick; 1 = first
    std::array<float, 26> values{};  // the six channels, then the model's twenty numbers
    JointAngles angles;              // of the figure as posed after the frame
    std::uint64_t segment = 0;       // the marks at or before `record`
};

// Three integers, 31 numbers and their commas at their longest.
constexpr std::size_t kLongestCsvRow = 3 * 21 + 31 * 25;

CsvRow CsvRowOf(std::uint64_t frame, std::uint64_t record, const SensorFrame& sensor,
                const UpperArm& upper, const LowerArm& lower, const Figure& figure);
// The same without the figure's angles and the joint angles, which PoseFigureColumns fills in
// later.
CsvRow CsvRowOfArm(std::uint64_t frame, std::uint64_t record, const SensorFrame& sensor,
                   const UpperArm& upper, const LowerArm& lower);
// Poses `figure` as the program does after the frame and takes its four angles and the joint
// angles into the row.
// The pose follows from the frame's arm angles alone, so any figure gives the same.
void PoseFigureColumns(CsvRow& row, Figure& figure);

// Writes the row and its newline at `out`, which must hold kLongestCsvRow characters; returns
// the end of the text.
char* FormatCsvRow(const CsvRow& row, char* out);
