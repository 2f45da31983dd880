#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/platform/input.h"

// Driving the program in process once GameInit has run: one GameRun with the given input,
// marked as the main loop marks it; presses and movements last for that tick only.
void Tick(const InputState& input = {});
InputState Keys(std::initializer_list<int> codes);
// The left mouse button up or down with the pointer at (x, y).
InputState LeftButton(bool down, int x, int y);
// A tick as the main loop runs it: the poll's input, marked, then the tick; the input stays
// for the frame drawn after it.
void RunTick(const InputState& input);
// The pointer and the buttons where the last poll left them, nothing pressed or moved.
InputState Still();
InputState Pressing(int key);
// The pointer at (x, y), the buttons up.
InputState PointerAt(int x, int y);
// The console's file copy so far.
std::vector<std::string> ConsoleLines();
