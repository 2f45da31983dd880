#pragma once

#include <string>

// The tick's live input: opening the sensor port at start-up and one read per tick.
void OpenSensorPort(const std::string& portName);
// Reads the waiting bytes into byteBuffer/byteCount; a failure is reported on the console.
void ReadSensorBytes();
