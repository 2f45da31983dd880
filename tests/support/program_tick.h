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
// The console's file copy so far.
std::vector<std::string> ConsoleLines();
