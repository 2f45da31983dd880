// Random arguments as the program's command line: parsing never crashes; a refused command
// line says why; an accepted one keeps the rules between options, and its working folder
// expands without surprise.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "app/work_folder.h"
#include "arguments.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CommandLineResult result = ParseCommandLine(ArgumentsOf(data, size));
    FuzzCheck(result.ok == result.error.empty(), "a command line is refused exactly when it says why");
    if (!result.ok) return 0;
    const CommandLine& options = result.options;
    FuzzCheck(options.ticks >= -1, "the tick count is a count or none");
    FuzzCheck(!options.fast || options.headless, "--fast only with --headless");
    FuzzCheck(options.inputScript.empty() || options.headless, "--input only with --headless");
    FuzzCheck(!options.port.empty(), "there is always a port");
    const std::optional<std::string> folder = ExpandHome(options.workFolder, "/home/fuzz");
    FuzzCheck(folder.has_value(), "a home folder is all a working folder needs");
    FuzzCheck(folder->size() >= options.workFolder.size(), "expanding only ever adds the home");
    return 0;
}
