// The window's port list in the running program (after the start-up of tick_test.cpp), on a
// fixed port list: scripted keys open it, move in it and open the port chosen, which the
// settings file of the test's own remembers.
#include "app/port_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/serial_link.h"
#include "app/simulator_port.h"
#include "support/draw_capture.h"
#include "support/process.h"
#include "support/program_tick.h"
#include "support/scoped_variable.h"
#include "support/sensor_line.h"

namespace {

class PortChoice : public testing::Test {
protected:
    void SetUp() override {
        SetSimulatorProgram(BuildProgram("tarvane-sensor-sim"));
        PortInfo adapter;
        adapter.path = sensor.SlavePath();
        adapter.usb = true;
        adapter.stableName = "/dev/serial/by-id/usb-Test_Adapter-if00-port0";
        adapter.maker = "Test";
        adapter.product = "Adapter";
        PortInfo missing;
        missing.path = dir.File("ttyGone");
        SetChooserPorts([=] { return std::vector<PortInfo>{missing, adapter}; });
    }
    void TearDown() override {
        CloseSensorPort();
        StopSimulator();
        SetChooserPorts(ListMachinePorts);
        notices = Notices();
    }
    std::string SettingsText() const { return ReadWholeFile(dir.File("tarvane/tarvane.conf")); }
    static std::vector<std::string> ShownTexts() {
        DrawCapture capture;
        GameDraw();
        std::vector<std::string> texts;
        for (const DrawCall& call : capture.Of(DrawCall::Kind::Text)) texts.push_back(call.text);
        return texts;
    }
    static bool Shows(const std::string& text) {
        const auto texts = ShownTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    SensorLine sensor;
    TempDir dir;
    ScopedVariable configHome{"XDG_CONFIG_HOME", dir.Path().c_str()};
};

TEST_F(PortChoice, KeysChooseAPortWhichOpensInPlaceOfTheOldAndIsRemembered) {
    Tick(Keys({KeyCode::P}));
    EXPECT_TRUE(Shows("Choose the sensor's port"));
    EXPECT_TRUE(Shows(sensor.SlavePath() + "  Test  Adapter"));
    EXPECT_TRUE(Shows("Simulated sensor"));
    // While open the list has the keyboard: 0 does not show the graphs.
    const bool hidden = graphsHidden;
    Tick(Keys({KeyCode::Down, KeyCode::Digit0}));
    EXPECT_EQ(graphsHidden, hidden);
    Tick(Keys({KeyCode::Enter}));
    EXPECT_FALSE(Shows("Choose the sensor's port"));
    EXPECT_EQ(OpenedPortName(), sensor.SlavePath());
    EXPECT_EQ(ConsoleLines().back(), sensor.SlavePath() + " Configured Correctly.");
    EXPECT_TRUE(sensor.SendAndAwaitRead(FrameBytes(SampleFrames(1))));
    EXPECT_EQ(SettingsText(), "port=/dev/serial/by-id/usb-Test_Adapter-if00-port0\n");

    // Opened again, the list stands on the port in use; Escape closes it and changes nothing.
    Tick(Keys({KeyCode::P}));
    Tick(Keys({KeyCode::Up}));
    Tick(Keys({KeyCode::Escape}));
    EXPECT_FALSE(Shows("Choose the sensor's port"));
    EXPECT_EQ(OpenedPortName(), sensor.SlavePath());
    Tick(Keys({KeyCode::P}));
    Tick(Keys({KeyCode::Enter}));
    EXPECT_EQ(OpenedPortName(), sensor.SlavePath());
}

TEST_F(PortChoice, TheSimulatedSensorStartsAsDemoDoesAndStopsWhenAnotherPortIsChosen) {
    Tick(Keys({KeyCode::P}));
    Tick(Keys({KeyCode::End}));
    Tick(Keys({KeyCode::Enter}));
    ASSERT_TRUE(PortIsSimulated());
    const std::string device = SimulatorDevice();
    EXPECT_EQ(ConsoleLines().back(), device + " Configured Correctly.");
    EXPECT_TRUE(Shows("SIMULATED SENSOR"));
    EXPECT_EQ(SettingsText(), "port=simulated\n");

    Tick(Keys({KeyCode::P}));
    Tick(Keys({KeyCode::Home}));
    Tick(Keys({KeyCode::Enter}));  // the port that is not there
    EXPECT_FALSE(PortIsSimulated());
    EXPECT_EQ(SimulatorDevice(), "") << "the simulator still runs";
    EXPECT_FALSE(Shows("SIMULATED SENSOR"));
    const auto lines = ConsoleLines();
    EXPECT_EQ(lines[lines.size() - 2], dir.File("ttyGone") + " Configuration Error: 2");
}

// Nowhere to write: said once on the console, and the ports still open.
TEST_F(PortChoice, ASettingsFileThatCannotBeWrittenIsSaidOnce) {
    WriteWholeFile(dir.File("tarvane"), "a file where the folder would be");
    for (int i = 0; i < 2; ++i) {
        Tick(Keys({KeyCode::P}));
        Tick(Keys({KeyCode::Home}));
        Tick(Keys({KeyCode::Down}));
        Tick(Keys({KeyCode::Enter}));
        EXPECT_EQ(OpenedPortName(), sensor.SlavePath());
    }
    const auto lines = ConsoleLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Could not remember the port in "); }),
              1);
}

}  // namespace
