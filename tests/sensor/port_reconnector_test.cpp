/*
 * Lets a serial port fail and come back, using pseudo-terminals for the device and a hand-moved
 * clock for the time. Each tick reads the port unless a retry is under way, then hands the outcome
 * to the reconnector, which reopens the port at intervals and emits lines for the user. A loss and
 * a recovery are each told once, and failed attempts in between stay quiet.
 */
#include "sensor/port_reconnector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sensor/serial_port.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;

// A port name that the test can point at another pseudo-terminal, as a USB adapter that
// comes back under the same name.
class ReconnectingPort : public ::testing::Test {
protected:
    // Creating a link over an existing name fails, so the old one goes first. Removing affects the
    // link and not its target, and a name that does not exist yet is no error.
    void PointAt(const std::string& target) {
        std::filesystem::remove(portName);
        std::filesystem::create_symlink(target, portName);
    }

    // One tick's read followed by the reconnector, as the tick runs them.
    void Tick() {
        std::uint8_t buffer[256];
        std::uint32_t count = 0;
        // While retrying there is no open port to read, so the read is skipped and no new failure
        // is passed on.
        const bool failed = !reconnector.Retrying() && port.Read(buffer, count) != S_OK;
        reconnector.AfterRead(port, failed, [this](const std::string& line) { lines.push_back(line); });
    }

    TempDir dir;
    std::string portName = dir.File("sensor");
    // The reconnector asks for the time through a lambda that reads this field, so a test makes
    // time pass by changing it. Members are built in this order: portName needs dir, and
    // reconnector needs portName.
    std::chrono::steady_clock::time_point now{};
    PortReconnector reconnector{portName, [this] { return now; }};
    SerialPort port;
    std::vector<std::string> lines;
};

TEST_F(ReconnectingPort, SaysOnceThatTheLineIsLostAndAgainWhenItIsBack) {
    PseudoTerminal first;
    PointAt(first.SlavePath());
    ASSERT_EQ(port.Open(portName), S_OK);
    Tick();
    EXPECT_TRUE(lines.empty());

    first.CloseMaster();
    const auto lost = now;
    Tick();
    // The numbers are errno values: on Linux 5 is EIO, a line that went away, and 9, seen in the
    // tests below, is EBADF, a port that was never opened.
    EXPECT_EQ(lines, std::vector<std::string>{portName + " lost (error 5), retrying"});
    EXPECT_FALSE(port.IsOpen());

    for (; now <= lost + 1s; now += 10ms) Tick();  // the attempt at 1 s fails quietly
    EXPECT_EQ(lines.size(), 1u);
    PseudoTerminal second;
    PointAt(second.SlavePath());
    // The attempt at 1 s failed, so the next is due at 2 s. One millisecond earlier nothing may
    // happen, although the name already leads to a working terminal.
    now = lost + 1999ms;
    Tick();
    EXPECT_FALSE(port.IsOpen()) << "the next attempt is a second after the failed one";
    now = lost + 2s;
    Tick();
    ASSERT_TRUE(port.IsOpen());
    EXPECT_FALSE(reconnector.Retrying());
    EXPECT_EQ(lines.back(), portName + " Configured Correctly.");
    EXPECT_EQ(lines.size(), 2u);

    second.Send({0x07});
    // The byte must have arrived before the read, which could otherwise return with a count of 0.
    ASSERT_TRUE(second.AwaitWaiting(1));
    std::uint8_t buffer[256];
    std::uint32_t count = 0;
    EXPECT_EQ(port.Read(buffer, count), S_OK);
    EXPECT_EQ(count, 1u);
}

TEST_F(ReconnectingPort, RetriesAPortThatNeverOpened) {
    Tick();
    EXPECT_EQ(lines, std::vector<std::string>{portName + " not open (error 9), retrying"});
    PseudoTerminal pty;
    PointAt(pty.SlavePath());
    now += PortReconnector::retryInterval;
    Tick();
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(lines.back(), portName + " Configured Correctly.");
}

// "auto" has no device of its own: each attempt opens whatever adapter there is then.
TEST(ReconnectingChosenPort, OpensThePortChosenAtEachAttempt) {
    std::chrono::steady_clock::time_point now{};
    std::string chosen;
    // The third argument is asked for a name at each attempt, and an empty answer means there is
    // nothing to open. Both lambdas capture by reference, so later changes to now and chosen are
    // seen.
    PortReconnector reconnector("auto", [&] { return now; }, [&] { return chosen; });
    SerialPort port;
    std::vector<std::string> lines;
    const auto print = [&](const std::string& line) { lines.push_back(line); };
    std::uint8_t buffer[256];
    std::uint32_t count = 0;
    reconnector.AfterRead(port, port.Read(buffer, count) != S_OK, print);
    EXPECT_EQ(lines, std::vector<std::string>{"auto not open (error 9), retrying"});
    now += PortReconnector::retryInterval;
    reconnector.AfterRead(port, false, print);
    EXPECT_TRUE(reconnector.Retrying()) << "nothing to open yet";
    EXPECT_EQ(reconnector.OpenedName(), "auto");

    PseudoTerminal pty;
    chosen = pty.SlavePath();
    now += PortReconnector::retryInterval;
    reconnector.AfterRead(port, false, print);
    EXPECT_FALSE(reconnector.Retrying());
    EXPECT_TRUE(port.IsOpen());
    // The configured name "auto" stands until an opening succeeds; from then on the name and the
    // printed line are those of the real device.
    EXPECT_EQ(reconnector.OpenedName(), pty.SlavePath());
    EXPECT_EQ(lines.back(), pty.SlavePath() + " Configured Correctly.");
}

TEST_F(ReconnectingPort, LeavesAWorkingPortAlone) {
    PseudoTerminal pty;
    PointAt(pty.SlavePath());
    ASSERT_EQ(port.Open(portName), S_OK);
    // The clock advances a second per tick, so retries would come due if the reconnector wrongly
    // saw a failure. A port with no data waiting still reads as S_OK.
    for (int tick = 0; tick < 5; ++tick, now += 1s) Tick();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(reconnector.Retrying());
}

}  // namespace
