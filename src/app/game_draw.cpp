/*
 * Draws the whole window from the shared state: the background, then the scene with figure,
 * graphs, buttons and text, then the panels, bars and notices after the scene has ended. The
 * figure, graphs, numbers and angles are asked of liveFreeze instead of being taken straight from
 * the model, so a new display of live values has to go through it too.
 */
#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/joint_panel.h"
#include "app/live_freeze.h"
#include "app/readouts.h"
#include "app/window_guides.h"
#include "console.h"
#include "engine/gamex.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "recording/recording.h"
#include "recording/replay_transport.h"
#include "recording/session_marks.h"
#include "ui/button.h"
#include "ui/graph.h"
#include "ui/key_help.h"
#include "ui/recording_bar.h"
#include "ui/transport_marks.h"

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

void DrawGraphs() {
    for (const Graph* graph : liveFreeze.ShownGraphs(GraphsInOrder())) {
        graph->Draw();
        graph->DrawReadout(GameX.MouseX(), GameX.MouseY());
    }
}

// The window black with the 3D view grey, each pixel painted once: the clear goes right of
// the view and below it (nothing while the view is as tall as the window).
void PaintBackground(Renderer& draw) {
    const Framebuffer& frame = GameX.Frame();
    // The first clear takes the full height right of the view, so the second needs only the strip
    // below it. In a window 800 wide and 768 high, the first covers x from 512 to 800 and the
    // second is empty.
    draw.SetViewRect(viewWidth, 0, frame.width, frame.height);
    draw.ClearView();
    draw.SetViewRect(0, viewHeight, viewWidth, frame.height);
    draw.ClearView();
    draw.SetViewRect(0, 0, viewWidth, viewHeight);
    draw.FillView(kViewBackground);
    // Undoes the view rectangle set for the grey fill, so that it does not carry over into the
    // drawing that follows.
    draw.ResetViewRect();
}

}  // namespace

void GameDraw() {
    Renderer& draw = GameX.Draw();
    PaintBackground(draw);
    draw.BeginScene();
    liveFreeze.DrawFigure(*figure);
    rootSegment->Draw();
    if (graphsHidden) {
        DrawGraphAreaHint(draw);
    } else {
        DrawGraphs();
    }
    startLogButton->Draw();
    saveLogButton->Draw();
    runLogButton->Draw();
    resetButton->Draw();
    DrawStatusLine(draw);
    DrawReadouts(liveFreeze.ShownNumbers(*lowerArmSegment));
    draw.EndScene();
    if (jointPanelShown) DrawJointPanel(liveFreeze.ShownAngles(*figure));
    if (recordingState == RecordingState::Replaying) {
        // One view serves both the bar and its marks, so the two are drawn for the same replay
        // position.
        const TransportView view = replayTransport.View();
        DrawTransportBar(draw, view);
        DrawTransportMarks(draw, view, sessionMarks.Marks(), GameX.MouseX(), GameX.MouseY());
    }
    // Recording and replaying are values of one state, so at most one of the two bars appears in a
    // frame.
    if (recordingState == RecordingState::Recording) DrawRecordingBar(draw, RecordingSoFar(), liveFreeze.Frozen());
    liveFreeze.DrawMarker(draw);
    notices.Draw(draw);
    debugConsole->Draw();
    DrawGuides(draw);
}
