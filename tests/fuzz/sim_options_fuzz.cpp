// Random arguments as the simulator's command line: parsing never crashes, and an accepted
// command line leaves every number in its range, so that no period, due time or frame count
// can overflow; a refused one says why.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "arguments.h"
#include "fuzz_check.h"
#include "sim_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ParsedOptions parsed = ParseSimOptions(ArgumentsOf(data, size));
    if (!parsed.error.empty()) return 0;
    const SimOptions& o = parsed.options;
    if (o.help || o.version) return 0;
    FuzzCheck(o.output != SimOutput::None, "an accepted command line has an output");
    const double most = lineBytesPerSecond / static_cast<double>(o.BytesPerFrame());
    const double rate = o.Rate();
    FuzzCheck(rate >= minimumRate && rate <= most, "the rate is one the line carries");
    FuzzCheck(std::isfinite(o.noise) && o.noise >= 0 && o.noise <= 1023, "the noise is in range");
    const std::optional<long> frames = o.FrameLimit();
    FuzzCheck(o.output != SimOutput::Recording || frames.has_value(), "a recording has an end");
    if (frames) {
        FuzzCheck(*frames >= 1, "a limit holds at least one frame");
        FuzzCheck(static_cast<double>(*frames) / rate <= longestRunSeconds + 1 / rate,
                  "a run lasts at most a year");
    }
    return 0;
}
