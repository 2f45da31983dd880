// Random text as the settings file: parsing never crashes; every setting it keeps has a key
// without '=', line breaks or spaces at its ends, a value without line breaks, no key twice;
// and the text the program would write back parses to the same settings.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "app/settings_file.h"
#include "fuzz_check.h"

namespace {

bool EndsTrimmed(const std::string& text) {
    return text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' && text.back() != '\t');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Settings settings = ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    std::set<std::string> keys;
    for (const auto& [key, value] : settings) {
        FuzzCheck(!key.empty() && key.find_first_of("=\n") == std::string::npos, "a key is one word before '='");
        FuzzCheck(key.front() != '#', "a comment is no setting");
        FuzzCheck(value.find('\n') == std::string::npos, "a value stays on its line");
        FuzzCheck(EndsTrimmed(key) && EndsTrimmed(value), "spaces around keys and values are cut");
        FuzzCheck(keys.insert(key).second, "each key once");
    }
    FuzzCheck(ParseSettings(SettingsText(settings)) == settings, "what is written back reads the same");
    return 0;
}
