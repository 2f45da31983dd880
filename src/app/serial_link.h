#pragma once

#include <string>

#include "sensor/port_list.h"

// The tick's live input: opening the sensor port at start-up and one read per tick. The tick
// reads the line itself; whenever the ticks do not (a dialog, a replay), a reader thread takes
// the bytes off it as they arrive, and they wait in its queue.
// "auto" names the one USB serial adapter among `ports`; a port that will not open is
// explained in words on the console and on standard error.
void OpenSensorPort(const std::string& portName, const PortLister& ports = ListMachinePorts);
// Lets go of the port in use, its reader and its reconnecting, and of what is said about it, so
// that OpenSensorPort can open another.
void CloseSensorPort();
// The device of the port opened last ("auto" resolved), empty while none is.
const std::string& OpenedPortName();
// The port name that asks for no port at all, for replaying only.
extern const char* const kNoPortName;
// Whether no port was asked for: nothing is read, so nothing comes and nothing is said of it.
bool NoPortAskedFor();
// Takes the waiting bytes into byteBuffer/byteCount; a failure is reported on the console,
// and a line that was working and fails is reported in words once.
void ReadSensorBytes();
// For the ticks that do not read the port (a replay): only the newest bytes wait meanwhile.
void HoldSensorBytes();
// Before the tick waits for as long as the user takes (a file dialog): the line is read
// meanwhile from the start, however fast it brings bytes.
void ReadSensorLineWhileTheTickWaits();
// After the tick's decoding: a working port that has brought no frame for 3 s is reported once,
// and the report ends when frames come.
void WatchSensorFrames();
