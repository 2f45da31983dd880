#include "app/app_options.h"
#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/recording.h"
#include "app/serial_link.h"
#include "console.h"
#include "engine/gamex.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "model/upper_arm.h"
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

void CreateGraphs() {
    constexpr int column[3] = {viewWidth + 0, viewWidth + 256, viewWidth + 512};
    constexpr int width = 240;
    constexpr int height = 190;
    auto make = [&](const char* label, float low, float high, int row, int col) {
        const int top = 192 * row;
        return new Graph(label, low, high, column[col], top, column[col] + width, top + height);
    };
    avgAccXGraph = make("avg_acc1.x", -40.0f, 40.0f, 0, 0);
    accYGraph = make("acc1.y", -40.0f, 40.0f, 0, 1);
    accZGraph = make("acc1.z", -40.0f, 40.0f, 0, 2);
    velXGraph = make("vel1.x", -4.0f, 4.0f, 1, 0);
    velYGraph = make("vel1.y", -0.6f, 0.6f, 1, 1);
    velZGraph = make("vel1.z", -0.6f, 0.6f, 1, 2);
    posXGraph = make("pos1.x", -50.0f, 50.0f, 2, 0);
    posYGraph = make("pos1.y", -50.0f, 50.0f, 2, 1);
    posZGraph = make("pos1.z", -50.0f, 50.0f, 2, 2);
    psiGraph = make("psi1", -3.14159f, 3.14159f, 3, 0);
    phiGraph = make("phi1", -3.14159f, 3.14159f, 3, 1);
    thetaGraph = make("theta1", -3.14159f, 3.14159f, 3, 2);
}

void CreateArmChain() {
    rootSegment = new Segment(Vector3(0.0f, 0.0f, 0.0f), 0, nullptr);
    upperArmSegment = new UpperArm(Vector3(0.0f, 0.0f, -30.0f), 30, rootSegment);
    lowerArmSegment = new LowerArm(Vector3(0.0f, -60.0f, -30.0f), 30, upperArmSegment);
}

}  // namespace

void GameInit() {
    GameX.Initialize("Tarvane", kEngineFlags, 1280, 768, 60);
    cameraOrbit = Vector3(0.0f, 0.5f, 250.0f);
    axesOrbit = Vector3(0.0f, 0.0f, 60.0f);
    mainCamera.SetViewport(0, 0, viewWidth, viewHeight);
    mainCamera.SetTarget(Vector3(0.0f, 0.0f, 0.0f));
    mainCamera.SetOrbit(cameraOrbit);
    GameX.SetActiveCamera(&mainCamera);
    CreateButtons();
    mainWindow = GameX.MainWindow();
    debugConsole = new Console("consoleLog.txt", 10, 10, viewWidth - 10, viewHeight - 10);
    debugConsole->PrintLine("Tarvane Modelling System");
    debugConsole->PrintLine("Debug Interface");
    CreateGraphs();
    CreateArmChain();
    figure = new Figure();
    OpenSensorPort(appOptions.portName);
    fileDialog.owner = mainWindow;
    fileDialog.fileName.clear();
    lowerArmSegment->Reset();
    GameX.onScreenshot = [](const std::string& name) {
        debugConsole->PrintLine("Screenshot saved to %s", name.c_str());
    };
}
