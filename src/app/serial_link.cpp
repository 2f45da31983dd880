#include "app/serial_link.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/app_options.h"
#include "app/app_state.h"
#include "app/path_text.h"
#include "console.h"
#include "sensor/frame_silence.h"
#include "sensor/port_reconnector.h"
#include "sensor/port_trouble.h"

namespace {

const std::string kPortNotice = "sensor port";
const std::string kSilenceNotice = "sensor silence";

std::unique_ptr<PortReconnector> reconnector;
bool noPort = false;
std::string livePortName;  // as opened: "auto" stands for the adapter it found
bool lineWorking = false;  // open, and no read has failed since
std::uint64_t liveFramesSeen = 0;
FrameSilence silence;

void PrintOnConsole(const std::string& line) { debugConsole->PrintLine("%s", line.c_str()); }

// Where the user looks: the console, standard error for a start from a terminal, and a
// notice in the view, which lasts until the port works and says the window's way out.
void ReportTrouble(const TroubleWords& words) {
    PrintOnConsole(words.commandLine);
    std::fprintf(stderr, "tarvane: %s\n", words.commandLine.c_str());
    notices.Show(kPortNotice, words.window);
}

void LineWorks() {
    lineWorking = true;
    silence.Restart();
    notices.Clear(kPortNotice);
}

void LineFailed(int errorCode) {
    if (!lineWorking) return;  // a port that never opened fails every read; that is no news
    lineWorking = false;
    notices.Clear(kSilenceNotice);
    const bool reconnecting = reconnector != nullptr;
    ReportTrouble({ExplainLineLost(errorCode, reconnecting), ExplainLineLost(errorCode, reconnecting, Advice::Window)});
}

void StartReaderIfOpen() {
    if (serialPort.IsOpen()) serialReader.Start(serialPort);
}

HResult ReadPortOrQueue() {
    if (!serialReader.Running()) return serialPort.Read(byteBuffer, byteCount);
    std::uint64_t lost = 0;
    const HResult result = serialReader.Read(byteBuffer, byteCount, lost);
    if (lost > 0) {
        const std::string text = "Serial input overflow: " + std::to_string(lost) + " bytes dropped";
        PrintOnConsole(text);
        notices.Flash(text);
    }
    return result;
}

// --reconnect: a named port is opened again by its name; "auto" looks for its adapter afresh
// at each attempt, since one plugged back may come under another name.
void StartReconnecting(const std::string& requestedName, const std::string& portName, const PortLister& ports) {
    if (!appOptions.reconnect) return;
    PortReconnector::Chooser choose;
    if (requestedName == "auto") choose = [ports] { return ChooseAutoPort(ports()).path; };
    reconnector = std::make_unique<PortReconnector>(portName, std::chrono::steady_clock::now, choose);
}

// The device "auto" stands for, or empty after saying why there is not one.
std::string AutoPort(const PortLister& ports) {
    const std::vector<PortInfo> found = ports();
    const AutoPortChoice choice = ChooseAutoPort(found);
    if (choice.path.empty()) {
        debugConsole->PrintLine("auto Configuration Error: %d", ENOENT);
        ReportTrouble({choice.problem, ChooseAutoPort(found, Advice::Window).problem});
    }
    return choice.path;
}

}  // namespace

const char* const kNoPortName = "none";

void OpenSensorPort(const std::string& requestedName, const PortLister& ports) {
    noPort = requestedName == kNoPortName;
    if (noPort) {
        debugConsole->PrintLine("No serial port (--port none).");
        return;
    }
    const std::string portName = requestedName == "auto" ? AutoPort(ports) : requestedName;
    if (portName.empty()) {
        // The port stays closed and every read says so.
        StartReconnecting(requestedName, requestedName, ports);
        return;
    }
    livePortName = portName;
    if (serialPort.Open(portName) == S_OK) {
        debugConsole->PrintLine("%s Configured Correctly.", portName.c_str());
        LineWorks();
    } else {
        char errorText[16];
        serialPort.LastErrorText(errorText);
        debugConsole->PrintLine("%s", PathMessage("", portName, std::string(" Configuration Error: ") + errorText).c_str());
        const int error = serialPort.LastError();
        ReportTrouble(ExplainOpenFailure(portName, error, ports));
    }
    StartReaderIfOpen();
    StartReconnecting(requestedName, portName, ports);
}

void CloseSensorPort() {
    serialReader.Stop();
    serialPort.Close();
    reconnector.reset();
    noPort = false;
    livePortName.clear();
    lineWorking = false;
    notices.Clear(kPortNotice);
    notices.Clear(kSilenceNotice);
}

const std::string& OpenedPortName() { return livePortName; }

bool NoPortAskedFor() { return noPort; }

void ReadSensorBytes() {
    if (noPort) {
        byteCount = 0;
        return;
    }
    serialReader.Hold(false);
    // While the line is being brought back the port is closed: no read, no error per tick.
    if (reconnector && reconnector->Retrying()) {
        byteCount = 0;
        reconnector->AfterRead(serialPort, false, PrintOnConsole);
        StartReaderIfOpen();
        if (!reconnector->Retrying()) {
            livePortName = reconnector->OpenedName();
            LineWorks();
        }
        return;
    }
    const bool failed = ReadPortOrQueue() != S_OK;
    if (failed) {
        char errorText[16];
        serialPort.LastErrorText(errorText);
        debugConsole->PrintLine("Serial Data Read Error: %s", errorText);
        LineFailed(serialPort.LastError());
    }
    if (!reconnector) return;
    // The reconnector closes the port, so the reader lets go of it first.
    if (failed) serialReader.Stop();
    reconnector->AfterRead(serialPort, failed, PrintOnConsole);
}

void HoldSensorBytes() { serialReader.Hold(true); }

void ReadSensorLineWhileTheTickWaits() { serialReader.TickWillWait(); }

void WatchSensorFrames() {
    const std::uint64_t frames = liveFrameNumber - liveFramesSeen;
    liveFramesSeen = liveFrameNumber;
    if (!lineWorking) return;
    switch (silence.Tick(static_cast<std::uint32_t>(frames))) {
        case FrameSilence::Change::Began: {
            PrintOnConsole(ExplainSilence(livePortName));
            notices.Show(kSilenceNotice, ExplainSilence(livePortName, Advice::Window));
            break;
        }
        case FrameSilence::Change::Ended:
            notices.Clear(kSilenceNotice);
            break;
        case FrameSilence::Change::None:
            break;
    }
}
