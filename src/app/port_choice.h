#pragma once

#include "sensor/port_list.h"

class Renderer;

// The window's way to the sensor's port: P opens a list of the machine's ports (as
// --list-ports describes them) and the simulated sensor; the one chosen is opened in place of
// the current port and remembered for the next start.

// Where the list's ports come from; the machine's own unless set.
void SetChooserPorts(PortLister ports);
// Opens `portName` as start-up does, or the simulator for kSimulatedPortName; the port in use
// is let go first, and a simulator that is no longer the port is stopped. false when the
// simulator would not start (said on the console and as a notice).
bool SwitchSensorPort(const std::string& portName);
// This tick's P, or the open list's keys and clicks; true while the list is open, which then
// takes the keyboard.
bool AnswerPortChooser();
// Over the 3D view while open.
void DrawPortChooser(Renderer& draw);
// Whether the port in use is the built-in simulator.
bool PortIsSimulated();
