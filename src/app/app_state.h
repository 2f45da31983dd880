#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/draw/camera.h"
#include "engine/platform/platform.h"
#include "engine/vector3.h"
#include "recording/logfile.h"
#include "sensor/frame_decoder.h"
#include "sensor/serial_port.h"
#include "sensor/serial_reader.h"
#include "ui/notices.h"

class Button;
class Console;
class Figure;
class Graph;
class LowerArm;
class Segment;
class UpperArm;

// Everything the three engine callbacks share. One instance of everything, program lifetime.

constexpr int viewWidth = 512;
constexpr int viewHeight = 768;

enum class RecordingState { Idle, Recording, Replaying };

// The one settings record of both file dialogs: the owner window and the remembered name,
// which the next dialog shows. The name holds any path the chooser returns.
struct FileDialog {
    Platform* owner = nullptr;
    std::string fileName;
};

extern Button* startLogButton;
extern Button* saveLogButton;
extern Button* runLogButton;
extern Button* resetButton;
extern Console* debugConsole;

extern Graph* avgAccXGraph;
extern Graph* accYGraph;
extern Graph* accZGraph;
extern Graph* velXGraph;
extern Graph* velYGraph;
extern Graph* velZGraph;
extern Graph* posXGraph;
extern Graph* posYGraph;
extern Graph* posZGraph;
extern Graph* psiGraph;
extern Graph* phiGraph;
extern Graph* thetaGraph;

extern Segment* rootSegment;
extern UpperArm* upperArmSegment;
extern LowerArm* lowerArmSegment;
extern Figure* figure;

extern Camera mainCamera;
extern Vector3 cameraOrbit;
extern Vector3 axesOrbit;
extern SerialPort serialPort;
extern SerialReader serialReader;  // defined after serialPort: it stops first
extern LogFile recordingFile;

extern SensorFrame sensorFrame;  // accel1, accel2: the last decoded frame
extern FrameDecoder frameDecoder;  // frameBytes, framePosition
extern std::uint8_t byteBuffer[256];
extern std::uint32_t byteCount;

extern RecordingState recordingState;
extern bool replayFinished;
// Where the running replay is: the recording line the bytes being decoded came from (1 = the
// first) and the frames decoded from the recording so far, both as a straight replay counts them.
extern std::uint64_t replayLineNumber;
extern std::uint64_t replayFrameNumber;
// The lines written to the recording in progress.
extern std::uint64_t recordedLineCount;
// The ticks run since start, this one included (1 = the first), and the frames decoded from the
// port since start, replays left out.
extern std::uint64_t tickNumber;
extern std::uint64_t liveFrameNumber;
extern bool graphsHidden;
extern bool allGraphsEnabled;

extern Platform* mainWindow;
extern FileDialog fileDialog;
extern Notices notices;

// The twelve graphs in the order in which they are fed, switched and drawn.
std::array<Graph*, 12> GraphsInOrder();
// Sets the clock that the graphs stamp their samples with.
void SetGraphClock(std::uint64_t clock);
