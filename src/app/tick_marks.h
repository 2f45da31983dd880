#pragma once

// Marks the frame changed (GameX.MarkChanged) for what a tick changed in the picture without
// input, at the tick's end: bytes taken in, frames decoded, a replay or a recording running
// (their clocks move every tick) or ending, the port switched to, and the age that a graph's
// readout tells under a still pointer. Input is marked by the engine; the console and the
// notices mark their own changes, whenever they come.
void MarkTickChanges();

// Whether the pointer rests where a shown graph's readout may answer it, telling an age that
// grows with every tick.
bool GraphReadoutMayShow();
