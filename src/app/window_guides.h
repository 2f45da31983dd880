#pragma once

class Renderer;

// What the window itself says of how to use it: F1's panel of every key, the simulated
// sensor's tag and the port list of P.

// This tick's F1 and P; true while the port list is open and takes the keyboard.
bool AnswerGuideKeys();
// Over the view, after everything else.
void DrawGuides(Renderer& draw);
