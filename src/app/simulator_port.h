#pragma once

#include <string>

// The built-in simulated sensor as the program's port: started for --demo or when it is chosen
// in the port list, stopped when another port is chosen and at exit.

// The simulator program; beside the program itself unless set.
void SetSimulatorProgram(const std::string& path);
// Starts it unless it runs; false, with the reason, when it cannot.
bool StartSimulator(std::string& error);
void StopSimulator();
// The pseudo-terminal it writes to, while it runs; empty otherwise.
std::string SimulatorDevice();
