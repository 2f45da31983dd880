#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/readouts.h"
#include "console.h"
#include "engine/gamex.h"
#include "model/figure.h"
#include "model/segment.h"
#include "ui/button.h"
#include "ui/graph.h"

namespace {

constexpr Color kViewBackground{100, 100, 100};
constexpr Color kStatusColour{255, 255, 255};

void DrawStatusLine(Renderer& draw) {
    if (recordingState == RecordingState::Recording) draw.DrawText(10, 700, "Logging...", kStatusColour);
    if (recordingState == RecordingState::Replaying) {
        draw.DrawText(10, 700, "Reading from log file...", kStatusColour);
    }
    if (replayFinished) draw.DrawText(10, 700, "Done Reading from log file!", kStatusColour);
}

}  // namespace

void GameDraw() {
    Renderer& draw = GameX.Draw();
    draw.ClearView();
    draw.SetViewRect(0, 0, viewWidth, viewHeight);
    draw.FillView(kViewBackground);
    draw.ResetViewRect();
    draw.BeginScene();
    figure->Draw();
    rootSegment->Draw();
    if (!graphsHidden) {
        for (const Graph* graph : GraphsInOrder()) graph->Draw();
    }
    startLogButton->Draw();
    saveLogButton->Draw();
    runLogButton->Draw();
    resetButton->Draw();
    DrawStatusLine(draw);
    DrawReadouts();
    draw.EndScene();
    notices.Draw(draw);
    debugConsole->Draw();
}
