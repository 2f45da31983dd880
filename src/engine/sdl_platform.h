#pragma once

#include <array>
#include <string>

#include "engine/file_dialog.h"
#include "engine/input.h"
#include "engine/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// The window back end on SDL2: shows the framebuffer stretched over the window's client area,
// reads keyboard and mouse, and shows the desktop's file dialogs.
class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(FileDialogRunner fileDialogs = FileDialogRunner::FromEnvironment());
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Fails when there is no display (unless SDL_VIDEODRIVER names a driver on purpose).
    bool Open(const std::string& title, int width, int height, std::string& error) override;
    void Poll(long tick, InputState& input) override;
    bool QuitRequested() const override { return quitRequested; }
    void Present(const Framebuffer& frame) override;
    DialogAnswer AskPath(DialogKind kind, const std::string& currentName) override;

private:
    bool Fail(const std::string& what, std::string& error);
    void Close();
    void Handle(const SDL_Event& event, InputState& input);
    void HandleKeyDown(const SDL_Event& event, InputState& input);
    void HandleButton(const SDL_Event& event, bool down, InputState& input);
    void PlacePointer(int windowX, int windowY, InputState& input) const;
    bool EnsureTexture(int width, int height);

    FileDialogRunner dialogs;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    bool videoStarted = false;
    bool quitRequested = false;
    bool presentFailureReported = false;
    // Buttons as the events left them; a press and release within one poll still shows as
    // held in that poll, so that a quick click is not lost.
    std::array<bool, kMouseButtonCount> held{};
    std::array<bool, kMouseButtonCount> pressedThisPoll{};
    bool buttonsStale = false;  // a dialog had the mouse: read the buttons afresh
};

// A pointer coordinate in a window `windowSize` wide, in drawing pixels of a surface
// `drawingSize` wide stretched over it; clamped to the surface.
int WindowToDrawing(int windowCoordinate, int windowSize, int drawingSize);
