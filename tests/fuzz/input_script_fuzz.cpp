// Random text as a headless input script: parsing never crashes; a script it accepts holds
// only events in tick order, from tick 1 on, with every field in its range; a script it
// rejects leaves no events and names the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/input.h"
#include "engine/platform/input_script.h"
#include "fuzz_check.h"

namespace {

constexpr long kCoordinateLimit = 1'000'000;

// Both ends count as inside. The parameters are long, so the int fields passed in widen without
// loss.
bool InRange(long value, long lowest, long highest) { return value >= lowest && value <= highest; }

bool IsCoordinate(int value) { return InRange(value, -kCoordinateLimit, kCoordinateLimit); }

// Says whether the fields that belong to the event's kind hold legal values; the other fields are
// not looked at.
bool FieldsInRange(const ScriptEvent& event) {
    using Kind = ScriptEvent::Kind;
    switch (event.kind) {
        case Kind::Key:
            // InRange includes its upper end, so the count less one is the last valid code.
            return InRange(event.code, 0, kKeyCodeCount - 1);
        case Kind::Mouse:
            return IsCoordinate(event.x) && IsCoordinate(event.y);
        case Kind::Down:
        case Kind::Up:
            return InRange(event.button, 0, kMouseButtonCount - 1);
        case Kind::Move:
            return IsCoordinate(event.x) && IsCoordinate(event.y) && IsCoordinate(event.wheel);
        case Kind::Dialog:
            // A confirmed dialog needs a path, and one without a newline; a dialog not confirmed
            // must carry no path at all.
            return event.dialogConfirmed ? !event.dialogPath.empty() &&
                                               event.dialogPath.find('\n') == std::string::npos
                                         : event.dialogPath.empty();
        case Kind::DialogWait:
            return InRange(event.waitMilliseconds, 0, kMaxDialogWaitMilliseconds);
        case Kind::Quit:
            return true;
    }
    // Reached only when the kind is none of the cases above, so an unknown kind fails the check.
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!script.Parse(text, error)) {
        FuzzCheck(script.Events().empty(), "a rejected script leaves no events");
        FuzzCheck(error.starts_with("input script line "), "a rejection names the line");
        return 0;
    }
    // Starting at 1 lets one comparison check both the first tick and the order: ticks 1, 1, 4
    // pass, while a first tick of 0 or a 3 after a 4 fails.
    long previousTick = 1;
    for (const ScriptEvent& event : script.Events()) {
        FuzzCheck(event.tick >= previousTick, "events come from tick 1 on, in tick order");
        FuzzCheck(FieldsInRange(event), "every field is in its range");
        previousTick = event.tick;
    }
    return 0;
}
