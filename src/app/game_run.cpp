#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/frame_step.h"
#include "app/joint_panel.h"
#include "app/live_freeze.h"
#include "app/path_text.h"
#include "app/serial_link.h"
#include "app/tick_marks.h"
#include "app/window_guides.h"
#include "console.h"
#include "engine/gamex.h"
#include "engine/platform/input.h"
#include "export/csv_row.h"
#include "export/live_csv.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/upper_arm.h"
#include "recording/recording.h"
#include "recording/replay_transport.h"
#include "recording/session_marks.h"
#include "ui/button.h"
#include "ui/graph.h"
#include "ui/number_text.h"

namespace {

constexpr std::array<int, 12> kGraphKeys = {
    KeyCode::Digit1, KeyCode::Digit2, KeyCode::Digit3, KeyCode::Q, KeyCode::W, KeyCode::E,
    KeyCode::A,      KeyCode::S,      KeyCode::D,      KeyCode::Z, KeyCode::X, KeyCode::C};

// The frame line, "%f, %f, %f, %f, %f, %f" of the six channels; a busy tick prints up to 28.
void PrintFrameLine(const SensorFrame& frame) {
    const float channels[6] = {frame.accel1.x, frame.accel1.y, frame.accel1.z,
                               frame.accel2.x, frame.accel2.y, frame.accel2.z};
    char text[6 * 64];
    NumberText line(text, sizeof(text));
    for (int i = 0; i < 6; ++i) line.Add(i > 0 ? ", " : "").Fixed(double{channels[i]}, 6);
    debugConsole->PrintData(line.View());
}

void HandleFrame() {
    PrintFrameLine(sensorFrame);
    MoveArms(sensorFrame);
    PoseFigureFromArms();
    if (!graphsHidden) PushGraphValues();
}

// A replay's rows carry its place in the recording, a live run's the frames and ticks since start.
void AddCsvRow(bool replaying) {
    const std::uint64_t frame = replaying ? replayFrameNumber : liveFrameNumber;
    const std::uint64_t record = replaying ? replayLineNumber : tickNumber;
    CsvRow row = CsvRowOf(frame, record, sensorFrame, *upperArmSegment, *lowerArmSegment, *figure);
    row.segment = sessionMarks.SegmentNow();
    liveCsv.Add(row);
}

void DecodeBytes() {
    const bool replaying = recordingState == RecordingState::Replaying;
    for (std::uint32_t i = 0; i < byteCount; ++i) {
        if (!frameDecoder.Feed(byteBuffer[i], sensorFrame)) continue;
        ++(replaying ? replayFrameNumber : liveFrameNumber);
        HandleFrame();
        if (liveCsv.IsOpen()) AddCsvRow(replaying);
    }
}

void WriteCsvRows() {
    std::string error;
    if (!liveCsv.EndTick(error)) {
        debugConsole->PrintLine("%s", PathMessage("Could not write ", liveCsv.Path(), ": " + error).c_str());
    }
}

// One port read, or as many recorded lines as the replay's speed takes this tick, each decoded
// before the next is read.
void TakeInAndDecode() {
    if (recordingState != RecordingState::Replaying) {
        ReadSensorBytes();
        DecodeBytes();
        WatchSensorFrames();
        return;
    }
    HoldSensorBytes();
    byteCount = 0;
    const int lines = replayTransport.LinesThisTick();
    for (int i = 0; i < lines && recordingState == RecordingState::Replaying; ++i) {
        ReplayStep();
        DecodeBytes();
    }
}

void PollEachButton() {
    if (startLogButton->Clicked()) StartLogAction();
    if (saveLogButton->Clicked()) SaveLogAction();
    // Polled first in any case, so a click while recording is used up and lost.
    if (runLogButton->Clicked() && recordingState != RecordingState::Recording) RunLogAction();
    StartPendingReplay();
    if (resetButton->Clicked()) {
        lowerArmSegment->Reset();
        upperArmSegment->Reset();
        figure->ResetPose();
    }
}

// While the replay's track holds the mouse, the buttons see the left button up.
void PollButtons() {
    const bool trackHolds = replayTransport.FollowMouse();
    bool& leftDown = GameX.Input().buttonDown[0];
    const bool wasDown = leftDown;
    leftDown = leftDown && !trackHolds;
    PollEachButton();
    leftDown = wasDown;
}

void TurnCamera() {
    if (!GameX.MouseDown(1)) return;
    cameraOrbit.x += static_cast<float>(GameX.MouseMoveX());
    cameraOrbit.y += static_cast<float>(GameX.MouseMoveY());
    cameraOrbit.z += static_cast<float>(GameX.MouseMoveWheel() / 20);
    if (cameraOrbit.y < -89.9f) cameraOrbit.y = -89.9f;
    if (cameraOrbit.y > 89.9f) cameraOrbit.y = 89.9f;
    if (cameraOrbit.z < 2.0f) cameraOrbit.z = 2.0f;
    mainCamera.SetTarget(Vector3(0.0f, 0.0f, 0.0f));
    mainCamera.SetOrbit(cameraOrbit);
    axesOrbit.x = cameraOrbit.x;
    axesOrbit.y = cameraOrbit.y;
}

void AnswerKeys() {
    if (AnswerGuideKeys()) return;
    // Space pauses a running replay, or else freezes the live picture: decided once, before
    // a transport key can end the replay.
    const bool replaying = recordingState == RecordingState::Replaying;
    replayTransport.AnswerKeys();
    AnswerMarkKeys();
    if (GameX.KeyPressed(KeyCode::Grave)) debugConsole->ToggleVisible();
    if (GameX.KeyPressed(KeyCode::G)) jointPanelShown = !jointPanelShown;
    if (GameX.KeyPressed(KeyCode::Digit0)) graphsHidden = !graphsHidden;
    const auto graphs = GraphsInOrder();
    if (GameX.KeyPressed(KeyCode::Space) && !replaying) {
        liveFreeze.Toggle(graphs, *lowerArmSegment, *figure);
    }
    if (graphsHidden) return;
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        if (GameX.KeyPressed(kGraphKeys[i])) graphs[i]->ToggleEnabled();
    }
    if (GameX.KeyPressed(KeyCode::Digit9)) {
        allGraphsEnabled = !allGraphsEnabled;
        for (Graph* graph : graphs) graph->SetEnabled(allGraphsEnabled);
    }
}

}  // namespace

void GameRun() {
    ++tickNumber;
    SetGraphClock(tickNumber);
    debugConsole->SetClock(tickNumber);
    notices.Tick();
    TakeInAndDecode();
    if (recordingState == RecordingState::Recording) RecordStep();
    WatchWorkingFile();
    PollButtons();
    // A replay shows its own picture from its start.
    if (recordingState == RecordingState::Replaying) liveFreeze.End();
    TurnCamera();
    AnswerKeys();
    WriteCsvRows();
    FlushTickOutput();
    MarkTickChanges();
}
