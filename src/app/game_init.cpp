/*
 * Builds what the first tick relies on: the engine, the camera, the buttons, the console, the
 * graphs, the arm chain and the figure, then opens the sensor's port. The objects go into globals
 * that the tick and drawing code share. GameInit's order matters: the engine is set up first, the
 * console exists before the lines printed to it, and the lower arm is created before its Reset.
 */
#include "app/app_options.h"
#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/serial_link.h"
#include "console.h"
#include "engine/gamex.h"
#include "model/arm_chain.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "model/upper_arm.h"
#include "recording/recording.h"
#include "ui/button.h"
#include "ui/graph.h"

namespace {

constexpr unsigned kEngineFlags = 0x52002002u;

void CreateButtons() {
    startLogButton = new Button("Start Log", 10, 718, 100, 758);
    saveLogButton = new Button("Save Log", 110, 718, 200, 758);
    runLogButton = new Button("Run Log", 210, 718, 300, 758);
    resetButton = new Button("Reset", 310, 718, 400, 758);
    saveLogButton->Disable();
}

// Holds the address of a global graph pointer rather than its value, as the table exists before
// the graphs do; CreateGraphs stores each new graph through it.
struct GraphLayout {
    Graph** graph;
    const char* label;
    float lowValue;
    float highValue;
};

// In the graphs' order: four rows of three, 240 x 190 each, columns 256 and rows 192 apart.
const GraphLayout kGraphLayouts[12] = {
    {&avgAccXGraph, "avg_acc1.x", -40.0f, 40.0f}, {&accYGraph, "acc1.y", -40.0f, 40.0f},
    {&accZGraph, "acc1.z", -40.0f, 40.0f},        {&velXGraph, "vel1.x", -4.0f, 4.0f},
    {&velYGraph, "vel1.y", -0.6f, 0.6f},          {&velZGraph, "vel1.z", -0.6f, 0.6f},
    {&posXGraph, "pos1.x", -50.0f, 50.0f},        {&posYGraph, "pos1.y", -50.0f, 50.0f},
    {&posZGraph, "pos1.z", -50.0f, 50.0f},        {&psiGraph, "psi1", -3.14159f, 3.14159f},
    {&phiGraph, "phi1", -3.14159f, 3.14159f},     {&thetaGraph, "theta1", -3.14159f, 3.14159f}};

void CreateGraphs() {
    for (int i = 0; i < 12; ++i) {
        const GraphLayout& layout = kGraphLayouts[i];
        // For i = 7, column 1 and row 2 give left = viewWidth + 256 and top = 384, so the graph
        // ends at viewWidth + 496 and 574.
        const int left = viewWidth + 256 * (i % 3);
        const int top = 192 * (i / 3);
        *layout.graph = new Graph(layout.label, layout.lowValue, layout.highValue, left, top,
                                  left + 240, top + 190);
    }
}

// Goes from the root outwards, because each segment is handed the one before it; the root has
// none.
void CreateArmChain() {
    rootSegment = new Segment(kRootStart.position, kRootStart.length, nullptr);
    upperArmSegment = new UpperArm(kUpperArmStart.position, kUpperArmStart.length, rootSegment);
    lowerArmSegment = new LowerArm(kLowerArmStart.position, kLowerArmStart.length, upperArmSegment);
}

}  // namespace

void GameInit() {
    GameX.Initialize("Tarvane", kEngineFlags, 1280, 768, 60);
    cameraOrbit = Vector3(0.0f, 0.5f, 250.0f);
    // TurnCamera later copies only x and y from cameraOrbit, so the axes keep this z of 60 however
    // far the view zooms.
    axesOrbit = Vector3(0.0f, 0.0f, 60.0f);
    mainCamera.SetViewport(0, 0, viewWidth, viewHeight);
    mainCamera.SetTarget(Vector3(0.0f, 0.0f, 0.0f));
    mainCamera.SetOrbit(cameraOrbit);
    GameX.SetActiveCamera(&mainCamera);
    CreateButtons();
    mainWindow = GameX.MainWindow();
    debugConsole = new Console(kConsoleLogName, 10, 10, viewWidth - 10, viewHeight - 10);
    debugConsole->PrintLine("Tarvane Modelling System");
    debugConsole->PrintLine("Debug Interface");
    CreateGraphs();
    CreateArmChain();
    figure = new Figure();
    // PortToOpen found this problem before the console existed, so it is told here. It is passed
    // as an argument to "%s", so a percent sign in it is not taken for a format.
    if (!appOptions.settingsProblem.empty()) debugConsole->PrintLine("%s", appOptions.settingsProblem.c_str());
    OpenSensorPort(appOptions.portName);
    fileDialog.owner = mainWindow;
    fileDialog.fileName.clear();
    lowerArmSegment->Reset();
    GameX.onScreenshot = [](const std::string& name) {
        debugConsole->PrintLine("Screenshot saved to %s", name.c_str());
    };
}
