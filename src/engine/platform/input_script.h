#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One scripted input event. It takes effect in the input poll made just before tick `tick`
// (ticks count from 1).
// The longest a scripted dialog may stay open: ten minutes.
constexpr int kMaxDialogWaitMilliseconds = 600'000;

struct ScriptEvent {
    enum class Kind {
        Key,     // code: a key newly pressed
        Mouse,   // x, y: the pointer moves there (drawing pixels) and stays
        Down,    // button: pressed and held
        Up,      // button: released
        Move,    // x, y, wheel: the movement that poll reports
        Dialog,  // the answer of the next file dialog shown at or after the tick
        DialogWait,  // waitMilliseconds: how long the next dialog at or after the tick is open
        Quit,    // end normally before the tick runs
    };
    long tick = 1;
    Kind kind = Kind::Key;
    int code = 0;
    int button = 0;
    int x = 0;
    int y = 0;
    int wheel = 0;
    int waitMilliseconds = 0;
    bool dialogConfirmed = false;
    std::string dialogPath;
};

// Scripted input for headless runs: one event per line, "TICK WHAT ARGS":
//   T key CODE         CODE decimal or 0x hex, 0..255
//   T mouse X Y
//   T down B, T up B   B 0 left, 1 right, 2 middle
//   T move DX DY WHEEL
//   T dialog PATH      the rest of the line, spaces included
//   T dialog cancel
//   T dialog-wait MS   the next dialog stays open MS milliseconds (0..600000), as a slow user's
//   T quit
// Blank lines and lines whose first non-blank character is '#' are ignored.
class InputScript {
public:
    // Replaces the events; false with "input script line N: ..." on the first bad line
    // (the events are then left empty).
    bool Parse(std::string_view text, std::string& error);
    // Only a regular file of at most kMaxFileBytes; false with the reason otherwise.
    bool Load(const std::string& path, std::string& error);

    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    // Ordered by tick; events of one tick keep their order in the script.
    const std::vector<ScriptEvent>& Events() const { return events; }

private:
    std::vector<ScriptEvent> events;
};
