#pragma once

#include "sensor/frame_decoder.h"

// What one decoded frame does to the model, shared by the tick and by a replay that catches up
// quietly after a seek, so that both move the model alike.

// Upper arm from channels 4 to 6, then lower arm from channels 1 to 3.
void MoveArms(const SensorFrame& frame);
// The figure's shoulder and elbow from the arms as they are now.
void PoseFigureFromArms();
// One value of the lower arm into each of the twelve graphs, in their order.
void PushGraphValues();
