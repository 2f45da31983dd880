#pragma once

#include <chrono>
#include <span>
#include <string>

#include "engine/draw/pixel_rect.h"
#include "engine/platform/input.h"

struct Framebuffer;

enum class DialogKind { Save, Open };

struct DialogAnswer {
    bool confirmed = false;
    std::string path;   // the chosen path when confirmed
    std::string error;  // why no dialog could be shown (empty when one was)
};

// What a back end gives the engine: a place to show frames, the input of each tick and the
// file dialogs. One contract, a window back end and a headless one.
class Platform {
public:
    virtual ~Platform() = default;

    // Makes the window (or nothing, headless). false with a reason on failure.
    virtual bool Open(const std::string& title, int width, int height, std::string& error) = 0;
    // The input for tick number `tick` (counting from 1), taken just before it runs.
    virtual void Poll(long tick, InputState& input) = 0;
    // The user asked to leave (window closed, Escape, Ctrl+Q, Alt+F4, a scripted quit).
    virtual bool QuitRequested() const = 0;
    // Shows the frame, of which only the pixels inside `changed` differ from the frame shown
    // before; nothing changed, nothing needs sending. A window may move the frame's pixels into
    // memory of its own, where the next frame is then drawn and shown from without a copy.
    virtual void Present(struct Framebuffer& frame, std::span<const PixelRect> changed) = 0;
    // The frame is about to be drawn in: memory of the window's that it was last shown from is
    // free for writing once this returns.
    virtual void ReadyForDrawing(struct Framebuffer&) {}
    // Gives the frame's pixels memory of their own again, for reading after the window is gone.
    virtual void TakeBack(struct Framebuffer&) {}
    // A modal file dialog; `currentName` is the remembered name it shows first.
    virtual DialogAnswer AskPath(DialogKind kind, const std::string& currentName) = 0;
    // While false, Escape is a key like any other rather than a request to leave (a list open
    // in the window closes on it).
    virtual void SetEscapeQuits(bool) {}
    // Whether ticks wait for the clock (false: back to back, for fast headless runs).
    virtual bool Paced() const { return true; }
    // Waits until input may have come, the time given has passed or a stop signal came,
    // whichever is first, and says true. A back end that cannot tell when input comes says
    // false at once: its input is then looked for in every tick's poll.
    virtual bool WaitForInput(std::chrono::nanoseconds) { return false; }
};
