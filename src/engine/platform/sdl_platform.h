#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/platform/file_dialog.h"
#include "engine/platform/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/x11_input_watch.h"
#include "engine/platform/x11_shared_image.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

// The window back end on SDL2: shows the framebuffer scaled to the window's client area with
// its proportions kept (bars fill the rest), reads keyboard and mouse, and shows the desktop's
// file dialogs. A window that does not fit the screen starts scaled down.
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
    // Sends only the changed rectangles while the picture is shown unscaled; everything after
    // the window was resized, uncovered or shown scaled. Shown unscaled, the frame moves into
    // memory the window is shown from and is drawn there from then on: on X11 with MIT-SHM an
    // image of its own, sent without waiting for the X server (ReadyForDrawing waits instead),
    // elsewhere the window surface's memory.
    void Present(Framebuffer& frame, std::span<const PixelRect> changed) override;
    void ReadyForDrawing(Framebuffer& frame) override;
    void TakeBack(Framebuffer& frame) override;
    DialogAnswer AskPath(DialogKind kind, const std::string& currentName) override;
    void SetEscapeQuits(bool quits) override { escapeQuits = quits; }
    // On X11 only: a poll of the display connection.
    bool WaitForInput(std::chrono::nanoseconds timeout) override;

private:
    bool Fail(const std::string& what, std::string& error);
    void Close();
    void Handle(const SDL_Event& event, InputState& input);
    void HandleKeyDown(const SDL_Event& event, InputState& input);
    void HandleButton(const SDL_Event& event, bool down, InputState& input);
    void PlacePointer(int windowX, int windowY, InputState& input) const;
    void FitToScreen(int width, int height);
    SDL_Surface* FrameView(const Framebuffer& frame, unsigned pixelFormat);
    bool Show(Framebuffer& frame, std::span<const PixelRect> changed);
    bool ShowShared(Framebuffer& frame, std::span<const PixelRect> changed);
    bool SharedImageFits(const Framebuffer& frame) const;
    bool SharedImageSent(Framebuffer& frame);
    void GiveUpSharedImage(Framebuffer& frame);
    void LeaveSharedImage(Framebuffer& frame);
    bool SendInPlace(const Framebuffer& frame, std::span<const PixelRect> changed);
    void MoveIntoSurface(Framebuffer& frame, SDL_Surface* target, const PixelRect& picture);
    bool ShowAll(const PixelRect& picture, SDL_Surface* target, SDL_Surface* view);
    bool ShowChanged(const PixelRect& picture, std::span<const PixelRect> changed, SDL_Surface* target,
                     SDL_Surface* view);

    FileDialogRunner dialogs;
    SDL_Window* window = nullptr;
    SDL_Surface* frameView = nullptr;  // the framebuffer's pixels as SDL sees them, not a copy
    bool videoStarted = false;
    bool quitRequested = false;
    bool escapeQuits = true;
    bool presentFailureReported = false;
    // Buttons as the events left them; a press and release within one poll still shows as
    // held in that poll, so that a quick click is not lost.
    std::array<bool, kMouseButtonCount> held{};
    std::array<bool, kMouseButtonCount> pressedThisPoll{};
    bool buttonsStale = false;  // a dialog had the mouse: read the buttons afresh
    X11InputWatch inputWatch;
    int pollsWithoutPump = 0;
    // The window surface no longer holds the last frame shown: it was resized, uncovered or
    // made anew, or nothing was shown yet.
    bool showAll = true;
    const SDL_Surface* shownSurface = nullptr;
    // The window surface's pixels while the frame lives in them; only compared, never read
    // through, as SDL may have freed them.
    const void* lentPixels = nullptr;
    // Closed where it cannot be had, which leaves the window surface's way.
    X11SharedImage sharedImage;
};

// A pointer coordinate, counted from where the picture starts in the window, in drawing pixels
// of a surface `drawingSize` wide shown `windowSize` wide; clamped to the surface.
int WindowToDrawing(int windowCoordinate, int windowSize, int drawingSize);
