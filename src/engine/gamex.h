#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/draw/camera.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/frame_redraw.h"
#include "engine/draw/renderer.h"
#include "engine/platform/input.h"
#include "engine/platform/platform.h"

class Font;

// The engine as the program sees it: one global object, GameX, that starts the window,
// hands out this tick's input, draws through the renderer and owns the active camera.
class GameEngine {
public:
    GameEngine();

    // Called by main() before GameInit(): the back end and the loaded font.
    void Attach(Platform* platform, const Font* font);

    // Opens the window. Flags are accepted for compatibility and do not change behaviour.
    bool Initialize(const std::string& title, unsigned flags, int width, int height,
                    int ticksPerSecond);
    bool IsInitialized() const { return initialized; }
    const std::string& InitializeError() const { return initializeError; }
    int TicksPerSecond() const { return ticksPerSecond; }

    Renderer& Draw() { return renderer; }
    // One frame of `draw` into the framebuffer, drawn only where it changed since the last
    // (see FrameRedraw); the rectangles that may have changed, none when nothing did. While
    // the renderer caches, a frame with no change marked since the last runs no drawing at all.
    const std::vector<PixelRect>& DrawFrame(void (*draw)());
    // Something the frame's drawing reads may have changed: the next DrawFrame looks for what.
    // Whatever changes it without input marks it, at the change or in the tick that made it.
    void MarkChanged() { changeMarked = true; }
    // Whether anything was marked since the last DrawFrame.
    bool ChangeMarked() const { return changeMarked; }
    // Called after each poll: a key, a button, the wheel or the pointer may change anything.
    void MarkInputChanges();
    // The next DrawFrame draws the whole frame, as after something else drew into it.
    void RedrawWhole() {
        redraw.Forget();
        changeMarked = true;
    }
    Framebuffer& Frame() { return frame; }
    InputState& Input() { return input; }
    const InputState& Input() const { return input; }
    bool KeyPressed(int code) const { return input.KeyPressed(code); }
    bool MouseDown(int button) const { return input.MouseDown(button); }
    int MouseX() const { return input.mouseX; }
    int MouseY() const { return input.mouseY; }
    int MouseMoveX() const { return input.moveX; }
    int MouseMoveY() const { return input.moveY; }
    int MouseMoveWheel() const { return input.moveWheel; }

    void SetActiveCamera(Camera* camera);
    Camera* ActiveCamera() { return activeCamera; }
    // The window's handle, the owner of file dialogs; the back end itself here.
    Platform* MainWindow() { return platform; }
    DialogAnswer AskPath(DialogKind kind, const std::string& currentName);
    void SetEscapeQuits(bool quits) {
        if (platform != nullptr) platform->SetEscapeQuits(quits);
    }

    // Called by the engine for every screenshot it writes (F12), with the file name.
    std::function<void(const std::string&)> onScreenshot;

private:
    Platform* platform = nullptr;
    Framebuffer frame;
    Renderer renderer;
    FrameRedraw redraw;
    bool changeMarked = true;
    const std::vector<PixelRect> nothingChanged;
    InputState input;
    InputState lastPoll;  // the input of the poll before, as MarkInputChanges saw it
    Camera* activeCamera = nullptr;
    bool initialized = false;
    std::string initializeError;
    int ticksPerSecond = 60;
};

extern GameEngine GameX;
