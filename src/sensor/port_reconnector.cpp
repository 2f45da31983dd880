/*
 * A two-state machine that AfterRead drives: a failed read starts retrying, and a successful open
 * ends it. One call makes at most one attempt, and nextAttempt keeps attempts at least
 * retryInterval apart.
 */
#include "sensor/port_reconnector.h"

#include <utility>

#include "sensor/serial_port.h"

// openedName copies the member portName, which is declared first and so already set.
PortReconnector::PortReconnector(std::string name, Clock timeSource, Chooser chooser)
    : portName(std::move(name)), openedName(portName), now(std::move(timeSource)), choose(std::move(chooser)) {}

void PortReconnector::AfterRead(SerialPort& port, bool readFailed, const PrintLine& printLine) {
    if (!retrying) {
        if (readFailed) StartRetrying(port, printLine);
        return;
    }
    if (now() >= nextAttempt) TryReopen(port, printLine);
}

bool PortReconnector::Retrying() const { return retrying; }

void PortReconnector::StartRetrying(SerialPort& port, const PrintLine& printLine) {
    char errorText[12];
    port.LastErrorText(errorText);
    const char* what = port.IsOpen() ? " lost (error " : " not open (error ";
    printLine(portName + what + errorText + "), retrying");
    // Closing makes IsOpen false, so the wording above had to be chosen first.
    port.Close();
    retrying = true;
    nextAttempt = now() + retryInterval;
}

void PortReconnector::TryReopen(SerialPort& port, const PrintLine& printLine) {
    const std::string device = choose ? choose() : portName;
    if (device.empty() || port.Open(device) != S_OK) {
        nextAttempt = now() + retryInterval;
        return;
    }
    retrying = false;
    openedName = device;
    printLine(device + " Configured Correctly.");
}
