/*
 * Defines the state that the engine callbacks share and fixes the order of the twelve graphs. The
 * pointers start null and nothing here creates what they point at, so they must be set before they
 * are used. The objects are destroyed in the reverse of the order they are defined in, so moving a
 * definition changes the shutdown order.
 */
#include "app/app_state.h"

#include "ui/graph.h"

Button* startLogButton = nullptr;
Button* saveLogButton = nullptr;
Button* runLogButton = nullptr;
Button* resetButton = nullptr;
Console* debugConsole = nullptr;

Graph* avgAccXGraph = nullptr;
Graph* accYGraph = nullptr;
Graph* accZGraph = nullptr;
Graph* velXGraph = nullptr;
Graph* velYGraph = nullptr;
Graph* velZGraph = nullptr;
Graph* posXGraph = nullptr;
Graph* posYGraph = nullptr;
Graph* posZGraph = nullptr;
Graph* psiGraph = nullptr;
Graph* phiGraph = nullptr;
Graph* thetaGraph = nullptr;

Segment* rootSegment = nullptr;
UpperArm* upperArmSegment = nullptr;
LowerArm* lowerArmSegment = nullptr;
Figure* figure = nullptr;

Camera mainCamera;
Vector3 cameraOrbit;
Vector3 axesOrbit;
SerialPort serialPort;
SerialReader serialReader;
LogFile recordingFile;

SensorFrame sensorFrame;
FrameDecoder frameDecoder;
std::uint8_t byteBuffer[256] = {};
std::uint32_t byteCount = 0;

RecordingState recordingState = RecordingState::Idle;
bool replayFinished = false;
std::uint64_t replayLineNumber = 0;
std::uint64_t replayFrameNumber = 0;
std::uint64_t recordedLineCount = 0;
std::uint64_t tickNumber = 0;
std::uint64_t liveFrameNumber = 0;
bool graphsHidden = true;
bool allGraphsEnabled = false;

Platform* mainWindow = nullptr;
FileDialog fileDialog;
Notices notices;

// Built from the pointers at each call. A graph's index is what pairs it with its value in
// PushGraphValues.
std::array<Graph*, 12> GraphsInOrder() {
    return {avgAccXGraph, accYGraph, accZGraph, velXGraph, velYGraph, velZGraph,
            posXGraph,    posYGraph, posZGraph, psiGraph,  phiGraph,  thetaGraph};
}

// Dereferences every entry, so all twelve graphs must exist by then.
void SetGraphClock(std::uint64_t clock) {
    for (Graph* graph : GraphsInOrder()) graph->SetClock(clock);
}
