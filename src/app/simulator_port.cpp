/*
 * Holds the one simulator of the program and starts, stops and names it for callers; its device
 * path doubles as the sign that it runs.
 */
#include "app/simulator_port.h"

#include "engine/files/data_path.h"
#include "sensor/simulated_sensor.h"

namespace {

SimulatedSensor simulator;  // its device path is empty while it does not run
std::string simulatorProgram;

}  // namespace

void SetSimulatorProgram(const std::string& path) { simulatorProgram = path; }

bool StartSimulator(std::string& error) {
    // A running simulator is kept, so a path set by SetSimulatorProgram counts only from the next
    // start.
    if (!simulator.DevicePath().empty()) return true;
    const std::string program =
        simulatorProgram.empty() ? (ExecutableFolder() / "tarvane-sensor-sim").string() : simulatorProgram;
    if (simulator.Start(program)) return true;
    error = simulator.ErrorText();
    return false;
}

void StopSimulator() { simulator.Stop(); }

std::string SimulatorDevice() { return simulator.DevicePath(); }
