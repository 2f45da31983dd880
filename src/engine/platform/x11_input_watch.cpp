#include "engine/platform/x11_input_watch.h"

#include <poll.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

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
