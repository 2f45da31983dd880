#include "engine/platform/x11_input_watch.h"

#include <poll.h>
#include <signal.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>

#include "engine/stop_request.h"

namespace {

constexpr long long kNanosPerSecond = 1'000'000'000;

// The stop signals are held back from the look at the stop request until the poll waits, so
// that one coming in between still ends the wait at once rather than after `timeout`.
bool WaitReadable(int descriptor, std::chrono::nanoseconds timeout) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signalNumber : kStopSignals) sigaddset(&stopSignals, signalNumber);
    sigset_t unblocked;
    pthread_sigmask(SIG_BLOCK, &stopSignals, &unblocked);
    int ready = 0;
    if (!StopRequested()) {
        const long long nanos = std::max<long long>(timeout.count(), 0);
        const timespec wait{static_cast<time_t>(nanos / kNanosPerSecond), static_cast<long>(nanos % kNanosPerSecond)};
        pollfd readable{descriptor, POLLIN, 0};
        ready = ppoll(&readable, 1, &wait, &unblocked);
    }
    pthread_sigmask(SIG_SETMASK, &unblocked, nullptr);
    return ready > 0;
}

}  // namespace

void X11InputWatch::Watch(SDL_Window* window) {
    display = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    display = info.info.x11.display;
    connection = XConnectionNumber(display);
}

bool X11InputWatch::MayHoldInput() const {
    if (display == nullptr) return true;
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd readable{connection, POLLIN, 0};
    // A failed poll says nothing: then SDL looks for itself.
    return poll(&readable, 1, 0) != 0;
}

bool X11InputWatch::WaitForInput(std::chrono::nanoseconds timeout) const {
    if (display == nullptr) return true;
    // Sends what Xlib holds back and counts the events read already, also those read off the
    // connection while a reply was awaited, which a poll of it no longer sees.
    if (XEventsQueued(display, QueuedAfterFlush) > 0) return true;
    return WaitReadable(connection, timeout);
}
