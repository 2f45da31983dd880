/*
 * Turns a recording into CSV: the bytes of each record go through a FrameDecoder, and each
 * completed frame moves a local arm chain and figure whose new state becomes one row. Decoder and
 * chain keep their state from record to record, so frames must be taken in order. Rows gather in
 * the CsvWriter's buffer, which remembers a failed write until the end of the export.
 */
#include "app/recording_export.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "app/float_text.h"
#include "logfile.h"
#include "model/arm_chain.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "model/upper_arm.h"
#include "sensor/frame_decoder.h"

// The names must stay in the order in which WriteRow writes: 2 counters, 6 channels and 20 model
// values, 28 columns in all. A new column needs a change here, in WriteRow and in kLongestRow.
const char* const kExportHeader =
    "frame,record,ch1,ch2,ch3,ch4,ch5,ch6,upper_phi_deg,upper_theta_deg,upper_x,upper_y,upper_z,"
    "lower_acc_x,lower_acc_y,lower_acc_z,lower_avg_acc_x,lower_rate,lower_phi,lower_theta,"
    "lower_psi,lower_x,lower_y,lower_z,shoulder_phi,shoulder_theta,elbow_phi,elbow_psi\n";

namespace {

constexpr long kProgressEvery = 1L << 16;

// The same chain the program builds at start-up.
struct MotionChain {
    // Each segment is given the address of the one before it, and members are built in the order
    // of declaration, so root, upper, lower must keep this order.
    Segment root{kRootStart.position, kRootStart.length, nullptr};
    UpperArm upper{kUpperArmStart.position, kUpperArmStart.length, &root};
    LowerArm lower{kLowerArmStart.position, kLowerArmStart.length, &upper};
    Figure figure;

    MotionChain() { lower.Reset(); }

    // The upper arm is updated first because the lower arm hangs on it, and the figure last
    // because it is posed from the new angles of both. Channels 4 to 6 (accel2) drive the upper
    // arm, 1 to 3 (accel1) the lower.
    void Take(const SensorFrame& frame) {
        upper.Update(frame.accel2);
        lower.Update(frame.accel1);
        figure.PoseShoulder(upper.phi, upper.theta);
        figure.PoseElbow(lower.phi, lower.psi);
    }
};

// Rows are built in a large buffer written out in big pieces; numbers are written straight
// into it.
class CsvWriter {
public:
    // The room past kFlushAt holds one more full row: 1048576 + 700 bytes. EndRow flushes at
    // kFlushAt, so each row starts below that mark and its fields need no check for space.
    explicit CsvWriter(std::FILE* output) : out(output), buffer(kFlushAt + kLongestRow) {}
    ~CsvWriter() { Flush(); }
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    void Integer(long value) { EndField(std::to_chars(Free(), End(), value).ptr); }
    void Float(float value) { EndField(FormatFloatG9(value, Free(), End())); }
    void EndRow() {
        // The comma after the last field becomes the line end, so a row needs at least one field
        // before this call.
        buffer[used - 1] = '\n';
        if (used >= kFlushAt) Flush();
    }
    void Text(const char* text) {
        // Rows still in the buffer go out first, so that the text lands after them.
        Flush();
        Write(text, std::strlen(text));
    }
    bool Flush() {
        const bool written = Write(buffer.data(), used);
        used = 0;
        return written;
    }
    bool Failed() const { return failed; }

private:
    static constexpr std::size_t kFlushAt = 1 << 20;
    // 28 fields of at most 24 characters and a comma each.
    static constexpr std::size_t kLongestRow = 28 * 25;

    char* Free() { return buffer.data() + used; }
    char* End() { return buffer.data() + buffer.size(); }
    void EndField(char* fieldEnd) {
        *fieldEnd = ',';
        used = static_cast<std::size_t>(fieldEnd + 1 - buffer.data());
    }
    bool Write(const char* data, std::size_t size) {
        const bool written = std::fwrite(data, 1, size, out) == size;
        // One failure sticks, so a failed flush inside EndRow or Text, whose result is not looked
        // at there, still shows in Failed.
        failed = failed || !written;
        return written;
    }

    std::FILE* out;
    std::vector<char> buffer;
    std::size_t used = 0;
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
    // Nothing is written to the output before the recording is open, so this failure leaves it
    // without even a header.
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
        // The end is tested before the record is counted, so the read that meets it adds nothing
        // to result.records.
        if (recording.AtEnd()) break;
        ++result.records;
        for (std::int32_t i = 0; i < count; ++i) {
            // Feed is true only when a byte completes a frame, so one record can give no row, one
            // or several.
            if (!decoder.Feed(bytes[i], frame)) continue;
            chain.Take(frame);
            // Frames count from 1, and the record number is that of the record whose byte
            // completed the frame.
            WriteRow(csv, ++result.frames, result.records, frame, chain);
            // An empty progress function is skipped; otherwise it is called at frames 65536,
            // 131072 and so on.
            if (progress && result.frames % kProgressEvery == 0) progress(result.frames);
        }
    }
    // Flush sends the last rows, Failed brings up any earlier failure, and fflush finds errors
    // that stdio's own buffer had held back.
    if (!csv.Flush() || csv.Failed() || std::fflush(out) != 0) {
        result.error = std::string("cannot write the CSV: ") + std::strerror(errno);
        return result;
    }
    result.ok = true;
    return result;
}
