#pragma once

struct SDL_Window;
struct _XDisplay;

// Whether the X connection behind an SDL window may hold input for SDL to take: bytes the
// server sent that nobody read yet, or events Xlib read and queued (while waiting for a reply,
// say). Asking costs one poll of the connection, where taking the events (SDL_PumpEvents)
// reads the connection several times. Windows not on X11 (Wayland) may always hold input.
class X11InputWatch {
public:
    void Watch(SDL_Window* window);
    void Forget() { display = nullptr; }
    bool MayHoldInput() const;

private:
    _XDisplay* display = nullptr;
    int connection = -1;
};
