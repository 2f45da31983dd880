// The window back end's wait for input on a real X server (a private Xvfb), in process: it
// ends when the server sends the window an event, after its time when none comes, and at once
// for a stop signal. The pointer is moved over the window, centred on the screen, by xdotool.
// Then the program itself, resting in its window with nothing to do.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "desktop/desktop_fixture.h"
#include "desktop/x_session.h"
#include "engine/draw/framebuffer.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/x11_input_watch.h"
#include "engine/stop_request.h"
#include "support/scoped_variable.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// Far longer than any answer takes: a wait that lasts this long missed what should end it.
constexpr seconds kLongWait{60};
constexpr seconds kLongerThanAnAnswer{20};

extern "C" void RequestStopOnSignal(int) { RequestStop(); }

class InputWait : public testing::Test {
protected:
    // Points at (x, y) of the screen; the windows here are centred on it.
    void MovePointer(int x, int y) const {
        const CommandResult moved = session.Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        ASSERT_EQ(moved.exitStatus, 0) << moved.output;
    }
    int CentreX() const { return screen.width / 2; }
    int CentreY() const { return screen.height / 2; }

    ScreenSize screen;
    XSession session{screen};
    ScopedVariable display{"DISPLAY", session.DisplayName().c_str()};
    ScopedVariable driver{"SDL_VIDEODRIVER", "x11"};
    ScopedVariable noWayland{"WAYLAND_DISPLAY", nullptr};
};

// A window of SDL's own, watched.
class WatchedWindow : public InputWait {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("Input wait", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 200, 100, SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        watch.Watch(window);
        ASSERT_TRUE(watch.CanWait());
        // What showing the window brought, taken until the server has no more to say.
        for (int i = 0; i < 100 && watch.WaitForInput(milliseconds(100)); ++i) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
    }
    void TearDown() override {
        watch.Forget();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window = nullptr;
    X11InputWatch watch;
};

TEST_F(WatchedWindow, EndsOnAnEventForTheWindowAndAfterItsTimeWithoutOne) {
    EXPECT_FALSE(watch.WaitForInput(milliseconds(50))) << "nothing came";
    MovePointer(CentreX() - 60, CentreY() - 20);
    const steady_clock::time_point start = steady_clock::now();
    EXPECT_TRUE(watch.WaitForInput(kLongWait));
    EXPECT_LT(steady_clock::now() - start, kLongerThanAnAnswer);
    SDL_PumpEvents();
    EXPECT_GT(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 0) << "the event was the move";
}

// A signal during the wait ends it, and so does a stop asked for before it.
TEST_F(WatchedWindow, AStopSignalEndsTheWaitAtOnce) {
    struct sigaction action {};
    action.sa_handler = RequestStopOnSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGTERM, &action, &previous);
    ForgetStopRequest();
    const pthread_t waiter = pthread_self();
    std::thread signaller([waiter] {
        std::this_thread::sleep_for(milliseconds(100));
        pthread_kill(waiter, SIGTERM);
    });
    const steady_clock::time_point start = steady_clock::now();
    EXPECT_FALSE(watch.WaitForInput(kLongWait));
    signaller.join();
    EXPECT_LT(steady_clock::now() - start, kLongerThanAnAnswer);
    EXPECT_TRUE(StopRequested());
    const steady_clock::time_point again = steady_clock::now();
    EXPECT_FALSE(watch.WaitForInput(kLongWait)) << "a stop asked for already";
    EXPECT_LT(steady_clock::now() - again, kLongerThanAnAnswer);
    ForgetStopRequest();
    sigaction(SIGTERM, &previous, nullptr);
}

// The back end as the loop uses it: the wait ends on the pointer's move, and the poll after it
// brings the move, in drawing pixels.
TEST_F(InputWait, TheWindowWaitsUntilItHasInputAndThePollAfterTheWaitTakesIt) {
    SdlPlatform platform;
    std::string error;
    ASSERT_TRUE(platform.Open("Input wait", Framebuffer::kWidth / 2, Framebuffer::kHeight / 2, error)) << error;
    InputState input;
    long tick = 0;
    for (int i = 0; i < 20; ++i) platform.Poll(++tick, input);
    MovePointer(CentreX() + 20, CentreY() + 10);
    const steady_clock::time_point start = steady_clock::now();
    EXPECT_TRUE(platform.WaitForInput(kLongWait));
    EXPECT_LT(steady_clock::now() - start, kLongerThanAnAnswer);
    platform.Poll(++tick, input);
    // The window is half the drawing size: a pixel of it is two of the drawing.
    EXPECT_EQ(input.mouseX, Framebuffer::kWidth / 2 + 40);
    EXPECT_EQ(input.mouseY, Framebuffer::kHeight / 2 + 20);
}

using StillWindow = DesktopTest;

// Without a port nothing changes until input comes, and the loop waits for it: a key is still
// answered, and closing the window still ends the program.
TEST_F(StillWindow, AnswersAKeyAndItsClosingWhileItRests) {
    WindowRunOptions options = WithoutSensor();
    options.arguments = {"--port", "none"};
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(AwaitSteadyScreen("the window at rest"));
    App().Key("grave");
    ASSERT_TRUE(AwaitScreen([](const Screenshot& shot) { return ShowsColour(shot, layout::kConsoleOnly, layout::kConsoleOverView); },
                            "the console's background " + ColorText(layout::kConsoleOverView)));
    ASSERT_TRUE(App().Session().RequestClose(App().Window()));
    const std::optional<int> exitStatus = App().WaitForProgramExit(10.0);
    ASSERT_TRUE(exitStatus.has_value()) << "still running; the program said: " << App().ProgramOutput();
    EXPECT_EQ(*exitStatus, 0) << App().ProgramOutput();
}

}  // namespace
