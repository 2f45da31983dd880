/*
 * Writes a limited run of frames to a text file, computing when each byte would arrive instead of
 * waiting for it. Frame n starts at n / rate and its bytes follow at the line's speed; a new text
 * line begins whenever the tick changes, so one frame can be split over two lines.
 */
#include "recording_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr double ticksPerSecond = 60.0;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The tick that takes in a byte: the first one at or after the byte's last bit.
long TickOf(double arrivalSeconds) {
    // At 960 bytes per second a tick takes 16 bytes: the 16th ends at exactly 1.0 ticks and
    // belongs to tick 1, the 17th at 1.0625 and goes to tick 2. The small subtraction keeps a
    // rounding error just above 1.0 from pushing the 16th into tick 2.
    return static_cast<long>(std::ceil(arrivalSeconds * ticksPerSecond - 1e-9));
}

}  // namespace

bool WriteRecording(const SimOptions& options, FrameSource& source,
                    const volatile std::sig_atomic_t& stopRequested, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.path.c_str(), "w"));
    if (!file) {
        error = "cannot create " + options.path + ": " + std::strerror(errno);
        return false;
    }
    const long frames = options.FrameLimit().value_or(0);
    // -1 means that nothing is written yet, so no newline comes before the first byte; real ticks
    // start at 1.
    long lineTick = -1;
    for (long index = 0; index < frames && stopRequested == 0; ++index) {
        const WireFrame frame = source.FrameAt(index);
        const double start = static_cast<double>(index) / options.Rate();
        for (std::size_t i = 0; i < frame.size; ++i) {
            const long tick = TickOf(start + static_cast<double>(i + 1) / lineBytesPerSecond);
            if (tick != lineTick && lineTick >= 0) std::fputc('\n', file.get());
            lineTick = tick;
            std::fprintf(file.get(), "%d ", frame.bytes[i]);
        }
    }
    if (lineTick >= 0) std::fputc('\n', file.get());
    // Buffered bytes may reach the disk only in fclose, so its result counts too. release() hands
    // the file over, so that it is not closed twice; after an earlier error the unique_ptr closes
    // it.
    const bool written = std::ferror(file.get()) == 0 && std::fclose(file.release()) == 0;
    if (!written) error = "cannot write " + options.path;
    return written;
}
