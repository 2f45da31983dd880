#pragma once

#include <chrono>

struct SDL_Window;
struct _XDisplay;

// Whether the X connection behind an SDL window may hold input for SDL to take: bytes the
// server sent that nobody read yet, or events Xlib read and queued (while waiting for a reply,
// say). Asking costs one poll of the connection, where taking the events (SDL_PumpEvents)
// reads the connection several times. Windows not on X11 (Wayland) may always hold input, and
// cannot be waited for.
class X11InputWatch {
public:
    void Watch(SDL_Window* window);
    void Forget() { display = nullptr; }
    bool MayHoldInput() const;
    bool CanWait() const { return display != nullptr; }
    // Waits until the connection may hold input (true), `timeout` passes or a stop signal comes
    // (false). What Xlib still holds of requests goes out first, so that their answers can come.
    bool WaitForInput(std::chrono::nanoseconds timeout) const;

private:
    _XDisplay* display = nullptr;
    int connection = -1;
};
