/*
 * Runs ffprobe and ffmpeg through RunProcess and picks the results out of their printed text. A
 * nonzero exit is recorded as a test failure without stopping the function, so the caller still
 * gets whatever could be parsed.
 */
#include "support/video_probe.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/process.h"

namespace {

const std::string kFfprobe = "/usr/bin/ffprobe";
const std::string kFfmpeg = "/usr/bin/ffmpeg";

}  // namespace

std::map<std::string, std::string> VideoStreamFacts(const std::string& video) {
    const ProcessResult probe =
        RunProcess(kFfprobe,
                   {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                    "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of", "default=nw=1",
                    video},
                   ".");
    EXPECT_EQ(probe.exitStatus, 0) << probe.output;
    std::map<std::string, std::string> facts;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        // Error messages share this output; lines without '=' are skipped.
        if (equals != std::string::npos) facts[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return facts;
}

double Psnr(const std::string& png, const std::string& video, long index, const std::string& pixelFormat) {
    // The comma inside eq() is escaped because a bare one would end the select filter. For index 5
    // the graph holds select=eq(n\,5).
    const std::string graph = "[0]format=" + pixelFormat + "[shot];[1]select=eq(n\\," + std::to_string(index) +
                              "),format=" + pixelFormat + "[frame];[shot][frame]psnr";
    const ProcessResult run =
        RunProcess(kFfmpeg, {"-nostdin", "-i", png, "-i", video, "-lavfi", graph, "-f", "null", "-"}, ".");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    const std::string label = "average:";
    // Searches from the end, since the filter's summary comes after the other output.
    const std::size_t at = run.output.rfind(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no PSNR in: " << run.output;
        return 0.0;
    }
    const std::size_t start = at + label.size();
    // From "average:41.25 min:40.10" this takes "41.25".
    const std::string value = run.output.substr(start, run.output.find_first_of(" \n", start) - start);
    return value == "inf" ? 100.0 : std::stod(value);
}
