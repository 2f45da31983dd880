// Random text through every way into the console, on a random panel, checking after each call
// what the console promises: lines never empty, at most maxLines of them, none longer than
// maxChars, none holding a newline.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console.h"
#include "fuzz_check.h"

namespace {

// Past the formatting buffer (8023 characters), so that cutting is fuzzed too.
constexpr std::size_t kLongestText = 9000;

enum class Call { PrintLine, Print, AddText, AppendToLine, NewLine, kMaxValue = NewLine };

void CheckInvariants(const Console& console) {
    FuzzCheck(!console.lines.empty(), "the console keeps a current line");
    FuzzCheck(console.lines.size() <= static_cast<std::size_t>(console.maxLines),
              "at most maxLines lines");
    for (const std::string& line : console.lines) {
        FuzzCheck(line.size() <= static_cast<std::size_t>(console.maxChars),
                  "no line longer than maxChars");
        FuzzCheck(line.find('\n') == std::string::npos, "no line holds a newline");
    }
}

void Send(Console& console, Call call, std::string text) {
    switch (call) {
        case Call::PrintLine:
            console.PrintLine("%s", text.c_str());
            break;
        case Call::Print:
            console.Print("%s", text.c_str());
            break;
        case Call::AddText:
            console.AddText(std::move(text));
            break;
        case Call::AppendToLine:  // takes text without newlines
            std::replace(text.begin(), text.end(), '\n', ' ');
            console.AppendToLine(std::move(text));
            break;
        case Call::NewLine:
            console.NewLine();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The smallest panel that holds one line of one character, up to a whole window.
    const int left = input.ConsumeIntegralInRange(-100, 1280);
    const int top = input.ConsumeIntegralInRange(-100, 768);
    const int right = left + input.ConsumeIntegralInRange(8, 1280);
    const int bottom = top + input.ConsumeIntegralInRange(15, 768);
    Console console("/dev/null", left, top, right, bottom);
    CheckInvariants(console);
    while (input.remaining_bytes() > 0) {
        const Call call = input.ConsumeEnum<Call>();
        Send(console, call, input.ConsumeRandomLengthString(kLongestText));
        CheckInvariants(console);
    }
    return 0;
}
