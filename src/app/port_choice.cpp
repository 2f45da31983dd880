#include "app/port_choice.h"

#include <utility>

#include "app/app_state.h"
#include "app/remembered_port.h"
#include "app/serial_link.h"
#include "app/simulator_port.h"
#include "console.h"
#include "engine/gamex.h"
#include "ui/port_chooser.h"

namespace {

PortLister chooserPorts = ListMachinePorts;
PortChooser chooser;
std::vector<PortInfo> listedPorts;  // as the open list shows them, the simulator after them
bool rememberFailed = false;        // said once a run

PortChooserEntry EntryOf(const PortInfo& port) {
    std::string title = port.path;
    if (!port.maker.empty()) title += "  " + port.maker;
    if (!port.product.empty()) title += "  " + port.product;
    return {title, port.stableName.empty() ? (port.usb ? "USB serial adapter" : "serial port") : port.stableName};
}

// The entry of the port in use, the simulator's after the machine's; the first when none is.
std::size_t CurrentEntry() {
    if (PortIsSimulated()) return listedPorts.size();
    const std::string& current = OpenedPortName();
    for (std::size_t i = 0; i < listedPorts.size(); ++i) {
        if (listedPorts[i].path == current || listedPorts[i].stableName == current) return i;
    }
    return 0;
}

void OpenChooser() {
    listedPorts = chooserPorts();
    std::vector<PortChooserEntry> entries;
    for (const PortInfo& port : listedPorts) entries.push_back(EntryOf(port));
    entries.push_back({"Simulated sensor", "the built-in simulator, as --demo starts it"});
    chooser.Open(std::move(entries), CurrentEntry());
    GameX.SetEscapeQuits(false);
}

void Remember(const std::string& port) {
    std::string problem;
    if (RememberPort(port, problem) || rememberFailed) return;
    rememberFailed = true;
    debugConsole->PrintLine("%s", problem.c_str());
    notices.Flash(problem);
}

// A port is remembered by its stable name where it has one: the device name of a USB adapter
// may change from one plugging to the next.
void OpenChosen(std::size_t index) {
    if (index >= listedPorts.size()) {
        // A simulator that would not start is not remembered: the next start would stop on it.
        if (SwitchSensorPort(kSimulatedPortName)) Remember(kSimulatedPortName);
        return;
    }
    const PortInfo& port = listedPorts[index];
    SwitchSensorPort(port.path);
    Remember(port.stableName.empty() ? port.path : port.stableName);
}

}  // namespace

void SetChooserPorts(PortLister ports) { chooserPorts = std::move(ports); }

bool SwitchSensorPort(const std::string& portName) {
    CloseSensorPort();
    // A frame the old port left half-done is not finished by the new port's bytes; a replay's
    // frames are its own.
    if (recordingState != RecordingState::Replaying) frameDecoder = FrameDecoder{};
    if (portName != kSimulatedPortName) {
        StopSimulator();
        OpenSensorPort(portName, chooserPorts);
        return true;
    }
    std::string error;
    if (!StartSimulator(error)) {
        const std::string text = "Could not start the simulated sensor: " + error;
        debugConsole->PrintLine("%s", text.c_str());
        notices.Flash(text);
        return false;
    }
    OpenSensorPort(SimulatorDevice(), chooserPorts);
    return true;
}

bool AnswerPortChooser() {
    if (!chooser.IsOpen()) {
        chooser.Take(GameX.Input());  // follows the mouse button, so a held press is no click later
        if (GameX.KeyPressed(KeyCode::P)) OpenChooser();
        return chooser.IsOpen();
    }
    const PortChooser::Answer answer = chooser.Take(GameX.Input());
    if (answer == PortChooser::Answer::None) return true;
    GameX.SetEscapeQuits(true);
    if (answer == PortChooser::Answer::Chosen) OpenChosen(chooser.Selected());
    return true;
}

void DrawPortChooser(Renderer& draw) {
    if (chooser.IsOpen()) chooser.Draw(draw);
}

bool PortIsSimulated() {
    const std::string device = SimulatorDevice();
    return !device.empty() && OpenedPortName() == device;
}
