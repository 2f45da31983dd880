#include "app/recording_export.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "logfile.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "model/upper_arm.h"
#include "sensor/frame_decoder.h"

const char* const kExportHeader =
    "frame,record,ch1,ch2,ch3,ch4,ch5,ch6,upper_phi_deg,upper_theta_deg,upper_x,upper_y,upper_z,"
    "lower_acc_x,lower_acc_y,lower_acc_z,lower_avg_acc_x,lower_rate,lower_phi,lower_theta,"
    "lower_psi,lower_x,lower_y,lower_z,shoulder_phi,shoulder_theta,elbow_phi,elbow_psi\n";

namespace {

constexpr long kProgressEvery = 1L << 16;

// The same chain the program builds at start-up.
struct MotionChain {
    Segment root{Vector3(0.0f, 0.0f, 0.0f), 0, nullptr};
    UpperArm upper{Vector3(0.0f, 0.0f, -30.0f), 30, &root};
    LowerArm lower{Vector3(0.0f, -60.0f, -30.0f), 30, &upper};
    Figure figure;

    MotionChain() { lower.Reset(); }

    void Take(const SensorFrame& frame) {
        upper.Update(frame.accel2);
        lower.Update(frame.accel1);
        figure.PoseShoulder(upper.phi, upper.theta);
        figure.PoseElbow(lower.phi, lower.psi);
    }
};

// Rows are built in a large buffer; floats go through to_chars, which formats exactly as
// "%.9g" does, many times faster.
class CsvWriter {
public:
    explicit CsvWriter(std::FILE* output) : out(output) { buffer.reserve(kFlushAt + 1024); }
    ~CsvWriter() { Flush(); }
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    void Integer(long value) {
        char text[24];
        auto result = std::to_chars(text, text + sizeof(text), value);
        Field(text, result.ptr);
    }
    void Float(float value) {
        char text[32];
        auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 9);
        Field(text, result.ptr);
    }
    void EndRow() {
        buffer.back() = '\n';
        if (buffer.size() >= kFlushAt) Flush();
    }
    void Text(const char* text) { buffer.insert(buffer.end(), text, text + std::strlen(text)); }
    bool Flush() {
        const bool written = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
        buffer.clear();
        failed = failed || !written;
        return written;
    }
    bool Failed() const { return failed; }

private:
    static constexpr std::size_t kFlushAt = 1 << 20;

    void Field(const char* first, const char* last) {
        buffer.insert(buffer.end(), first, last);
        buffer.push_back(',');
    }

    std::FILE* out;
    std::vector<char> buffer;
    bool failed = false;
};

void WriteRow(CsvWriter& csv, long frame, long record, const SensorFrame& s, const MotionChain& m) {
    csv.Integer(frame);
    csv.Integer(record);
    for (float channel : {s.accel1.x, s.accel1.y, s.accel1.z, s.accel2.x, s.accel2.y, s.accel2.z}) {
        csv.Float(channel);
    }
    const UpperArm& u = m.upper;
    const LowerArm& l = m.lower;
    const Figure& f = m.figure;
    for (float value : {u.phi, u.theta, u.position.x, u.position.y, u.position.z,
                        l.acceleration.x, l.acceleration.y, l.acceleration.z, l.avgAccX,
                        l.velocity.x, l.phi, l.theta, l.psi, l.position.x, l.position.y,
                        l.position.z, f.shoulderPhi, f.shoulderTheta, f.elbowPhi, f.elbowPsi}) {
        csv.Float(value);
    }
    csv.EndRow();
}

}  // namespace

ExportResult ExportRecording(const std::string& recordingPath, std::FILE* out,
                             const ExportProgress& progress) {
    ExportResult result;
    LogFile recording;
    if (!recording.OpenRead(recordingPath.c_str())) {
        result.error = "cannot open " + recordingPath + ": " + std::strerror(errno);
        return result;
    }
    MotionChain chain;
    FrameDecoder decoder;
    SensorFrame frame;
    CsvWriter csv(out);
    csv.Text(kExportHeader);
    std::uint8_t bytes[256];
    while (true) {
        const std::int32_t count = recording.ReadRecord(bytes);
        if (recording.AtEnd()) break;
        ++result.records;
        for (std::int32_t i = 0; i < count; ++i) {
            if (!decoder.Feed(bytes[i], frame)) continue;
            chain.Take(frame);
            WriteRow(csv, ++result.frames, result.records, frame, chain);
            if (progress && result.frames % kProgressEvery == 0) progress(result.frames);
        }
    }
    if (!csv.Flush() || csv.Failed() || std::fflush(out) != 0) {
        result.error = std::string("cannot write the CSV: ") + std::strerror(errno);
        return result;
    }
    result.ok = true;
    return result;
}
