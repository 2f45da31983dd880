/*
 * Drives the game one GameRun at a time with hand-made input: the input is stored in GameX, its
 * changes are marked, and then the tick runs.
 */
#include "support/program_tick.h"

#include <cstdio>

#include "app/callbacks.h"
#include "engine/gamex.h"
#include "support/process.h"

void Tick(const InputState& input) {
    GameX.Input() = input;
    GameX.MarkInputChanges();
    GameRun();
    // The pointer and held buttons go back to their defaults too, so a drag over several ticks
    // must pass them each time.
    GameX.Input() = InputState{};
}

InputState Keys(std::initializer_list<int> codes) {
    InputState input;
    for (int code : codes) input.newlyPressed[static_cast<std::size_t>(code)] = true;
    return input;
}

InputState LeftButton(bool down, int x, int y) {
    InputState input;
    input.mouseX = x;
    input.mouseY = y;
    input.buttonDown[0] = down;
    return input;
}

void RunTick(const InputState& input) {
    GameX.Input() = input;
    GameX.MarkInputChanges();
    GameRun();
}

// Builds on the input RunTick leaves in place; after Tick there is only the default state to copy.
InputState Still() {
    InputState still;
    still.mouseX = GameX.MouseX();
    still.mouseY = GameX.MouseY();
    still.buttonDown = GameX.Input().buttonDown;
    return still;
}

InputState Pressing(int key) {
    InputState input = Still();
    input.newlyPressed[key] = true;
    return input;
}

InputState PointerAt(int x, int y) {
    InputState input;
    input.mouseX = x;
    input.mouseY = y;
    return input;
}

std::vector<std::string> ConsoleLines() {
    // Flushes every open output stream, so that lines still buffered in this process are in the
    // file.
    std::fflush(nullptr);
    return ReadLines("consoleLog.txt");
}
