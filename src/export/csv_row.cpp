#include "export/csv_row.h"

#include <charconv>

#include "export/float_text.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/upper_arm.h"
#include "sensor/frame_decoder.h"

const char* const kCsvHeader =
    "frame,record,ch1,ch2,ch3,ch4,ch5,ch6,upper_phi_deg,upper_theta_deg,upper_x,upper_y,upper_z,"
    "lower_acc_x,lower_acc_y,lower_acc_z,lower_avg_acc_x,lower_rate,lower_phi,lower_theta,"
    "lower_psi,lower_x,lower_y,lower_z,shoulder_phi,shoulder_theta,elbow_phi,elbow_psi,time_s,"
    "elbow_flexion_deg,shoulder_elevation_deg,shoulder_plane_deg,forearm_rotation_deg,segment\n";

namespace {

constexpr double kTicksPerSecond = 60.0;
// The time and the joint angles are doubles written as "%.9g" writes them.
constexpr int kDoubleDigits = 9;
// Where the arm angles the figure is posed with, and the figure's own, sit in the values.
constexpr std::size_t kUpperPhi = 6;
constexpr std::size_t kUpperTheta = 7;
constexpr std::size_t kLowerPhi = 16;
constexpr std::size_t kLowerPsi = 18;
constexpr std::size_t kFigureAngles = 22;

void TakeFigureAngles(CsvRow& row, const Figure& f) {
    row.values[kFigureAngles] = f.shoulderPhi;
    row.values[kFigureAngles + 1] = f.shoulderTheta;
    row.values[kFigureAngles + 2] = f.elbowPhi;
    row.values[kFigureAngles + 3] = f.elbowPsi;
    row.angles = JointAnglesOf(f);
}

}  // namespace

CsvRow CsvRowOfArm(std::uint64_t frame, std::uint64_t record, const SensorFrame& s, const UpperArm& u,
                   const LowerArm& l) {
    return {frame,
            record,
            {s.accel1.x, s.accel1.y, s.accel1.z, s.accel2.x, s.accel2.y, s.accel2.z,
             u.phi, u.theta, u.position.x, u.position.y, u.position.z,
             l.acceleration.x, l.acceleration.y, l.acceleration.z, l.avgAccX, l.velocity.x,
             l.phi, l.theta, l.psi, l.position.x, l.position.y, l.position.z},
            {},
            0};
}

CsvRow CsvRowOf(std::uint64_t frame, std::uint64_t record, const SensorFrame& s, const UpperArm& u,
                const LowerArm& l, const Figure& f) {
    CsvRow row = CsvRowOfArm(frame, record, s, u, l);
    TakeFigureAngles(row, f);
    return row;
}

void PoseFigureColumns(CsvRow& row, Figure& figure) {
    figure.PoseShoulder(row.values[kUpperPhi], row.values[kUpperTheta]);
    figure.PoseElbow(row.values[kLowerPhi], row.values[kLowerPsi]);
    TakeFigureAngles(row, figure);
}

// The spare room of kLongestCsvRow lets every field be written without checking the end.
char* FormatCsvRow(const CsvRow& row, char* out) {
    char* const last = out + kLongestCsvRow;
    out = std::to_chars(out, last, row.frame).ptr;
    *out++ = ',';
    out = std::to_chars(out, last, row.record).ptr;
    *out++ = ',';
    for (float value : row.values) {
        out = FormatFloatG9(value, out, last);
        *out++ = ',';
    }
    // The time of the row's line or tick, counted from the first at 0 s; to_chars with a
    // precision writes exactly what "%.9g" writes.
    const double seconds = static_cast<double>(row.record - 1) / kTicksPerSecond;
    out = std::to_chars(out, last, seconds, std::chars_format::general, kDoubleDigits).ptr;
    for (double angle : row.angles.Values()) {
        *out++ = ',';
        out = std::to_chars(out, last, angle, std::chars_format::general, kDoubleDigits).ptr;
    }
    *out++ = ',';
    out = std::to_chars(out, last, row.segment).ptr;
    *out++ = '\n';
    return out;
}
