/*
 * Starts small shell scripts in place of the simulator and checks how SimulatedSensor learns the
 * device path, or words its failure. Start runs the program and takes the first line it prints as
 * the path; a program that is missing, silent, ends early or prints a blank line makes it fail
 * with an ErrorText. The last test interrupts that wait with a signal.
 */
#include "sensor/simulated_sensor.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "support/process.h"

namespace {

using namespace std::chrono_literals;

// Stand-ins for the simulator: shell scripts that behave well or badly.
class SimulatedSensorStart : public ::testing::Test {
protected:
    std::string Script(const std::string& body) {
        // The counter gives each script its own file, so one test can use several side by side.
        const std::string path = dir.File("sim" + std::to_string(++scripts));
        WriteWholeFile(path, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
        return path;
    }

    TempDir dir;
    int scripts = 0;
    SimulatedSensor sensor;
};

TEST_F(SimulatedSensorStart, TakesTheDevicePathFromTheFirstLine) {
    // The "device" is the argument list, which shows what the simulator was given.
    ASSERT_TRUE(sensor.Start(Script("echo \"$*\"; echo second line; exec sleep 30"), {"--motion", "still"}))
        << sensor.ErrorText();
    EXPECT_EQ(sensor.DevicePath(), "--pty --motion still");
    EXPECT_TRUE(sensor.StillRunning());
    sensor.Stop();
    EXPECT_FALSE(sensor.StillRunning());
}

TEST_F(SimulatedSensorStart, ExplainsWhyItFailed) {
    const std::string missing = dir.File("no-such-simulator");
    const std::string silent = Script("exec sleep 30");
    const std::string quitter = Script("echo nothing to say >&2; exit 3");
    const std::string blank = Script("echo; exec sleep 30");
    const std::pair<std::string, std::string> cases[] = {
        {missing, "cannot start " + missing + ": No such file or directory"},
        {silent, silent + " did not name its device within 300 ms"},
        {quitter, quitter + " ended (exit status 3) before naming its device"},
        {blank, blank + " printed an empty line instead of its device"},
    };
    // One sensor goes through all the cases, so each failed start must leave it ready for the
    // next.
    for (const auto& [program, error] : cases) {
        EXPECT_FALSE(sensor.Start(program, {}, 300ms)) << program;
        EXPECT_EQ(sensor.ErrorText(), error);
        EXPECT_FALSE(sensor.StillRunning()) << "a failed start leaves no child behind: " << program;
    }
}

// Does nothing, but has to exist: an ignored signal would not interrupt the wait, and the default
// action would end the process.
extern "C" void IgnoreSignal(int) {}

// A signal that interrupts the wait (the program's own handlers do not restart calls) neither
// blocks the start past its timeout nor ends it early.
TEST_F(SimulatedSensorStart, AnInterruptedWaitKeepsItsTimeout) {
    struct sigaction interrupting {};
    // The flags stay zero, without SA_RESTART, so an interrupted call returns EINTR.
    interrupting.sa_handler = IgnoreSignal;
    sigemptyset(&interrupting.sa_mask);
    struct sigaction previous {};
    sigaction(SIGUSR1, &interrupting, &previous);
    const std::string silent = Script("exec sleep 5");
    const pthread_t waiter = pthread_self();
    std::thread interrupter([waiter] {
        std::this_thread::sleep_for(100ms);
        // Aimed at the waiting thread; a signal to the whole process could be delivered to this
        // one instead.
        pthread_kill(waiter, SIGUSR1);
    });
    const bool started = sensor.Start(silent, {}, 300ms);
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_FALSE(started);
    EXPECT_EQ(sensor.ErrorText(), silent + " did not name its device within 300 ms");
}

}  // namespace
