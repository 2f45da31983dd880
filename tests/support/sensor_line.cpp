/*
 * Plays the sensor over a pseudo-terminal and recognises its frames in the program's console copy.
 * Tests build bytes with FrameBytes, send them, and wait either for the line to be drained or for
 * the frame lines to appear in the file. The terminal's state is read through the slave descriptor
 * that the pair keeps open.
 */
#include "support/sensor_line.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <cstdio>
#include <stdexcept>

#include "sensor/frame_decoder.h"
#include "support/child_process.h"
#include "support/process.h"

SensorLine::SensorLine() {
    termios line{};
    if (tcgetattr(pty.SlaveFd(), &line) != 0) throw std::runtime_error("tcgetattr failed");
    cfmakeraw(&line);
    if (tcsetattr(pty.SlaveFd(), TCSANOW, &line) != 0) throw std::runtime_error("tcsetattr failed");
}

std::size_t SensorLine::Waiting() const {
    int waiting = 0;
    if (ioctl(pty.SlaveFd(), FIONREAD, &waiting) != 0) return 0;
    return static_cast<std::size_t>(waiting);
}

// The exclusive flag belongs to the terminal and not to one descriptor, so a claim made through
// the program's own descriptor shows here.
bool SensorLine::HeldExclusively() const {
    int exclusive = 0;
    return ioctl(pty.SlaveFd(), TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

bool SensorLine::SendAndAwaitRead(const std::vector<std::uint8_t>& bytes, double timeoutSeconds) {
    pty.Send(bytes);
    // The terminal layer hands written bytes on a moment later, and the program may take them
    // before they are ever seen waiting: the line counts as read once it has stayed empty for
    // a tick after the bytes were seen, or for much longer if they never were.
    bool seen = false;
    double emptySince = MonotonicSeconds();
    return WaitUntil(
        [&] {
            const double now = MonotonicSeconds();
            if (Waiting() > 0) {
                seen = true;
                // Each look that finds bytes restarts the count, so the 0.03 s run from the last
                // time any were waiting.
                emptySince = now;
                return false;
            }
            return now - emptySince > (seen ? 0.03 : 0.25);
        },
        timeoutSeconds);
}

std::vector<std::uint8_t> FrameBytes(const std::vector<SensorReadings>& frames) {
    std::vector<std::uint8_t> bytes;
    for (const SensorReadings& readings : frames) {
        bytes.push_back(FrameDecoder::SYNC);
        const FramePayload payload = FrameEncoder::Pack(readings);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    return bytes;
}

std::string FrameConsoleLine(const SensorReadings& readings) {
    // The line is made from what Carriable returns, not from the readings as given; %f prints a
    // value of 748 as 748.000000.
    const SensorReadings sent = FrameEncoder::Carriable(readings);
    char line[256];
    std::snprintf(line, sizeof(line), "%f, %f, %f, %f, %f, %f", double(sent[0]), double(sent[1]),
                  double(sent[2]), double(sent[3]), double(sent[4]), double(sent[5]));
    return line;
}

// sscanf alone would also accept other spacing, fewer decimals or trailing text. Printing the
// values again and comparing whole lines rules these out: "1, 2, 3, 4, 5, 6" parses, but comes
// back with six decimals each and does not match.
bool IsFrameLine(const std::string& line) {
    double v[6];
    if (std::sscanf(line.c_str(), "%lf, %lf, %lf, %lf, %lf, %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) {
        return false;
    }
    char again[256];
    std::snprintf(again, sizeof(again), "%f, %f, %f, %f, %f, %f", v[0], v[1], v[2], v[3], v[4], v[5]);
    return line == again;
}

std::vector<std::string> FrameLinesOf(const std::vector<std::string>& console) {
    std::vector<std::string> frames;
    for (const std::string& line : console) {
        if (IsFrameLine(line)) frames.push_back(line);
    }
    return frames;
}

bool AwaitFrameLines(const std::string& consolePath, std::size_t count, double timeoutSeconds) {
    // The whole file is read again on each try; while it does not exist it counts as having no
    // lines.
    return WaitUntil([&] { return FrameLinesOf(ReadLines(consolePath)).size() >= count; }, timeoutSeconds);
}

std::vector<SensorReadings> SampleFrames(int count) {
    std::vector<SensorReadings> frames;
    for (int i = 0; i < count; ++i) {
        // Frame 3, for example, is 751, 745, 1000, 748, 754, 997.
        frames.push_back({748 + i, 748 - i, 1000, 748, 748 + 2 * i, 1000 - i});
    }
    return frames;
}
