#include "engine/platform/sdl_platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/draw/framebuffer.h"
#include "engine/files/image.h"
#include "engine/platform/keymap.h"
#include "engine/platform/picture_fit.h"

namespace {

const char* const kHeadlessHint = "Run with --headless to work without a window.";

// SDL's mouse buttons as the engine's indices: 0 left, 1 right, 2 middle; -1 for others.
int ButtonIndex(int sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

constexpr int kSdlButtons[kMouseButtonCount] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};

constexpr int kWheelCountsPerNotch = 120;

// Far longer than the X server takes to read a frame; a server that takes longer (one that is
// stuck, or held by another client) has the frames sent the slower way from then on.
constexpr std::chrono::milliseconds kMostSendingWait{1000};

// SDL's own timed duties, which only its event pumping does (holding the screen saver off,
// focus changes it holds back a moment), wait at most this many polls (a quarter of a second).
constexpr int kMostPollsWithoutPump = 15;

// Without a display SDL quietly falls back to drivers that show nothing.
bool IsInvisibleDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool DriverChosenOnPurpose() {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    return requested != nullptr && requested[0] != '\0';
}

SDL_Rect ToSdlRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string WhyNoDisplay() {
    const char* display = SDL_getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return "no display found (DISPLAY is not set)";
    return std::string("the display ") + display + " that DISPLAY names cannot be reached";
}

void SetHints() {
    // The loop handles SIGINT, SIGTERM and SIGHUP itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The click that brings the window forward counts as a click too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The frame is drawn in software already; showing it needs only one copy into the window's
    // own surface, which X11 shares with the server. OpenGL would add nothing but, on machines
    // without a graphics card, a software rasteriser with dozens of threads. The
    // SDL_FRAMEBUFFER_ACCELERATION and SDL_RENDER_DRIVER environment variables still put a
    // renderer of their choice behind that surface.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The program's icon, painted with the figure's pictures; a window without it still works.
void ShowIcon(SDL_Window* window) {
    Image icon;
    if (!icon.Load("Images\\Icon.bmp")) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon.Texels()), icon.Width(), icon.Height(), 32,
        icon.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);  // takes a copy
    SDL_FreeSurface(surface);
}

}  // namespace

int WindowToDrawing(int windowCoordinate, int windowSize, int drawingSize) {
    if (windowSize <= 0 || drawingSize <= 0) return 0;
    const long long scaled = static_cast<long long>(windowCoordinate) * drawingSize / windowSize;
    return static_cast<int>(std::clamp<long long>(scaled, 0, drawingSize - 1));
}

SdlPlatform::SdlPlatform(FileDialogRunner fileDialogs) : dialogs(std::move(fileDialogs)) {}

SdlPlatform::~SdlPlatform() { Close(); }

void SdlPlatform::Close() {
    sharedImage.Close();
    if (frameView != nullptr) SDL_FreeSurface(frameView);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (videoStarted) SDL_Quit();  // the one user of SDL in the program
    frameView = nullptr;
    window = nullptr;
    inputWatch.Forget();
    videoStarted = false;
    showAll = true;
    shownSurface = nullptr;
    lentPixels = nullptr;
}

bool SdlPlatform::Fail(const std::string& what, std::string& error) {
    error = what + " " + kHeadlessHint;
    Close();
    return false;
}

bool SdlPlatform::Open(const std::string& title, int width, int height, std::string& error) {
    Close();
    SetHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Fail(std::string("Cannot open the window: ") + SDL_GetError() + ".", error);
    }
    videoStarted = true;
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver()) && !DriverChosenOnPurpose()) {
        return Fail("Cannot open the window: " + WhyNoDisplay() + ".", error);
    }
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        return Fail(std::string("Cannot open the window: ") + SDL_GetError() + ".", error);
    }
    ShowIcon(window);
    FitToScreen(width, height);
    SDL_ShowWindow(window);
    FitToScreen(width, height);  // again: the window's frame may be known only once it shows
    if (SDL_GetWindowSurface(window) == nullptr) {
        return Fail(std::string("Cannot draw into the window: ") + SDL_GetError() + ".", error);
    }
    quitRequested = false;
    held.fill(false);
    inputWatch.Watch(window);
    sharedImage.Open(window, width, height);
    return true;
}

void SdlPlatform::Poll(long, InputState& input) {
    input.BeginPoll();
    if (buttonsStale) {
        const Uint32 state = SDL_GetGlobalMouseState(nullptr, nullptr);
        for (int i = 0; i < kMouseButtonCount; ++i) held[i] = (state & SDL_BUTTON(kSdlButtons[i])) != 0;
        buttonsStale = false;
    }
    pressedThisPoll.fill(false);
    input.buttonDown = held;
    // One look at the display connection for all the events, not one per event, and none
    // while it holds nothing; SDL's queue is emptied in any case.
    if (inputWatch.MayHoldInput() || ++pollsWithoutPump >= kMostPollsWithoutPump) {
        SDL_PumpEvents();
        pollsWithoutPump = 0;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Handle(event, input);
}

bool SdlPlatform::WaitForInput(std::chrono::nanoseconds timeout) {
    if (window == nullptr || !inputWatch.CanWait()) return false;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
    if (!inputWatch.WaitForInput(timeout)) {
        // The wait stood for the polls that would have pumped meanwhile.
        SDL_PumpEvents();
        pollsWithoutPump = 0;
    }
    return true;
}

void SdlPlatform::Handle(const SDL_Event& event, InputState& input) {
    switch (event.type) {
    case SDL_QUIT: quitRequested = true; break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested = true;
        // What the window showed may be lost, or shown at another size.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED) {
            showAll = true;
        }
        break;
    case SDL_KEYDOWN: HandleKeyDown(event, input); break;
    case SDL_MOUSEBUTTONDOWN: HandleButton(event, true, input); break;
    case SDL_MOUSEBUTTONUP: HandleButton(event, false, input); break;
    case SDL_MOUSEMOTION:
        input.moveX += event.motion.xrel;
        input.moveY += event.motion.yrel;
        PlacePointer(event.motion.x, event.motion.y, input);
        break;
    case SDL_MOUSEWHEEL: {
        const int notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        input.moveWheel += notches * kWheelCountsPerNotch;
        break;
    }
    default: break;
    }
}

void SdlPlatform::HandleKeyDown(const SDL_Event& event, InputState& input) {
    if (event.key.repeat != 0) return;  // one press, one count
    const int code = KeyCodeFromScancode(event.key.keysym.scancode);
    if (code == 0) return;
    input.newlyPressed[code] = true;
    const Uint16 modifiers = event.key.keysym.mod;
    const bool escapeTaken = code == KeyCode::Escape && !escapeQuits;
    if (IsQuitKey(code, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0) && !escapeTaken) {
        quitRequested = true;
    }
}

void SdlPlatform::HandleButton(const SDL_Event& event, bool down, InputState& input) {
    const int index = ButtonIndex(event.button.button);
    if (index < 0) return;
    held[index] = down;
    if (down) {
        pressedThisPoll[index] = true;
        input.buttonDown[index] = true;
    } else if (!pressedThisPoll[index]) {
        input.buttonDown[index] = false;
    }
    PlacePointer(event.button.x, event.button.y, input);
}

void SdlPlatform::PlacePointer(int windowX, int windowY, InputState& input) const {
    int windowWidth = 0;
    int windowHeight = 0;
    if (window != nullptr) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const PixelRect shown = FitPicture(windowWidth, windowHeight, Framebuffer::kWidth, Framebuffer::kHeight);
    input.mouseX = WindowToDrawing(windowX - shown.left, shown.right - shown.left, Framebuffer::kWidth);
    input.mouseY = WindowToDrawing(windowY - shown.top, shown.bottom - shown.top, Framebuffer::kHeight);
}

// A window larger than the screen's usable area (less the window's frame) is scaled down.
void SdlPlatform::FitToScreen(int width, int height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &usable) != 0) return;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const WindowSize fitted = StartSize(width, height, usable.w - left - right, usable.h - top - bottom);
    WindowSize now;
    SDL_GetWindowSize(window, &now.width, &now.height);
    if (fitted == now) return;
    SDL_SetWindowSize(window, fitted.width, fitted.height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Wraps the framebuffer's own pixels (no copy), in the window surface's format when that is
// the framebuffer's word with or without alpha, so that showing it unscaled is a plain copy.
SDL_Surface* SdlPlatform::FrameView(const Framebuffer& frame, unsigned pixelFormat) {
    const Uint32 format = pixelFormat == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    if (frameView != nullptr && frameView->pixels == frame.color.data() && frameView->w == frame.width &&
        frameView->h == frame.height && frameView->format->format == format) {
        return frameView;
    }
    if (frameView != nullptr) SDL_FreeSurface(frameView);
    // SDL only reads from it: the surface is a source of blits, never a target.
    frameView = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.color.data()), frame.width,
                                                   frame.height, 32,
                                                   frame.width * static_cast<int>(sizeof(frame.color[0])), format);
    if (frameView != nullptr) SDL_SetSurfaceBlendMode(frameView, SDL_BLENDMODE_NONE);
    return frameView;
}

bool SdlPlatform::ShowAll(const PixelRect& picture, SDL_Surface* target, SDL_Surface* view) {
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    for (const PixelRect& bar : BarsAround(target->w, target->h, picture)) {
        const SDL_Rect area = ToSdlRect(bar);
        if (!bar.IsEmpty() && SDL_FillRect(target, &area, black) != 0) return false;
    }
    SDL_Rect shown = ToSdlRect(picture);
    // A window shrunk to a line has no room for the picture.
    return (picture.IsEmpty() || SDL_BlitScaled(view, nullptr, target, &shown) == 0) &&
           SDL_UpdateWindowSurface(window) == 0;
}

// Each rectangle copied where the unscaled picture shows it, and only those sent.
bool SdlPlatform::ShowChanged(const PixelRect& picture, std::span<const PixelRect> changed, SDL_Surface* target,
                              SDL_Surface* view) {
    std::vector<SDL_Rect> sent;
    for (const PixelRect& rect : changed) {
        if (rect.IsEmpty()) continue;
        SDL_Rect from = ToSdlRect(rect);
        SDL_Rect to{rect.left + picture.left, rect.top + picture.top, from.w, from.h};
        if (SDL_BlitSurface(view, &from, target, &to) != 0) return false;
        sent.push_back({rect.left + picture.left, rect.top + picture.top, from.w, from.h});
    }
    return sent.empty() || SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size())) == 0;
}

// A frame that lives in the window surface's memory needs only sending. SDL frees that memory
// only when it makes a new surface (after a resize) in SDL_GetWindowSurface, and until then
// refuses to send from a surface it no longer holds valid: the frame then moves home first.
bool SdlPlatform::SendInPlace(const Framebuffer& frame, std::span<const PixelRect> changed) {
    if (lentPixels == nullptr || frame.color.data() != lentPixels) return false;
    if (showAll) {
        showAll = SDL_UpdateWindowSurface(window) != 0;
        return !showAll;
    }
    std::vector<SDL_Rect> sent;
    for (const PixelRect& rect : changed) {
        if (!rect.IsEmpty()) sent.push_back(ToSdlRect(rect));
    }
    return sent.empty() || SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size())) == 0;
}

// Only a surface that shows the frame unscaled from its corner, word for word as the frame
// holds its pixels, can be drawn in.
void SdlPlatform::MoveIntoSurface(Framebuffer& frame, SDL_Surface* target, const PixelRect& picture) {
    const Uint32 format = target->format->format;
    const bool sameWords = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
                           target->pitch == frame.width * static_cast<int>(sizeof(frame.color[0]));
    const bool whole = picture == PixelRect{0, 0, target->w, target->h} && target->w == frame.width &&
                       target->h == frame.height;
    if (!sameWords || !whole || SDL_MUSTLOCK(target)) return;
    frame.color.MoveInto(static_cast<std::uint32_t*>(target->pixels));
    lentPixels = target->pixels;
}

void SdlPlatform::TakeBack(Framebuffer& frame) {
    if (lentPixels != nullptr && frame.color.data() == lentPixels) frame.color.MoveHome();
    lentPixels = nullptr;
    // Read only: the X server may still be reading it too.
    if (frame.color.data() == sharedImage.Pixels()) frame.color.MoveHome();
}

bool SdlPlatform::SharedImageFits(const Framebuffer& frame) const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return sharedImage.Usable() && width == frame.width && height == frame.height &&
           sharedImage.Width() == frame.width && sharedImage.Height() == frame.height;
}

// Whether the X server has read what was last sent from the shared image, so that it can be
// drawn in. When it did not in time, or the connection failed, the frame goes home with every
// pixel and is shown whole the window surface's way from then on.
bool SdlPlatform::SharedImageSent(Framebuffer& frame) {
    if (sharedImage.AwaitSent(kMostSendingWait)) return true;
    GiveUpSharedImage(frame);
    return false;
}

// Said once: the image cannot be used again.
void SdlPlatform::GiveUpSharedImage(Framebuffer& frame) {
    LeaveSharedImage(frame);
    std::fprintf(stderr, "tarvane: cannot show the frame from shared memory: %s; frames go through SDL from now on\n",
                 sharedImage.Failure().c_str());
}

void SdlPlatform::LeaveSharedImage(Framebuffer& frame) {
    if (frame.color.data() != sharedImage.Pixels()) return;
    frame.color.MoveHome();
    showAll = true;
}

// The frame drawn in the shared image, and the rectangles sent from there; the image is drawn
// in again only once the server has read them (ReadyForDrawing).
bool SdlPlatform::ShowShared(Framebuffer& frame, std::span<const PixelRect> changed) {
    if (!SharedImageFits(frame)) {
        LeaveSharedImage(frame);
        return false;
    }
    if (frame.color.data() != sharedImage.Pixels()) {
        if (!SharedImageSent(frame)) return false;
        frame.color.MoveInto(sharedImage.Pixels());
        lentPixels = nullptr;
    }
    const PixelRect whole{0, 0, frame.width, frame.height};
    if (sharedImage.Send(showAll ? std::span<const PixelRect>(&whole, 1) : changed)) {
        showAll = false;
        return true;
    }
    GiveUpSharedImage(frame);
    return false;
}

void SdlPlatform::ReadyForDrawing(Framebuffer& frame) {
    if (frame.color.data() == sharedImage.Pixels() && sharedImage.Usable()) SharedImageSent(frame);
}

bool SdlPlatform::Show(Framebuffer& frame, std::span<const PixelRect> changed) {
    if (ShowShared(frame, changed)) return true;
    if (SendInPlace(frame, changed)) return true;
    // Before SDL_GetWindowSurface may free the memory the frame is in.
    TakeBack(frame);
    // Valid until the window is resized; SDL then makes a new one here.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) return false;
    SDL_Surface* view = FrameView(frame, target->format->format);
    if (view == nullptr) return false;
    const PixelRect picture = FitPicture(target->w, target->h, frame.width, frame.height);
    const bool unscaled = picture.right - picture.left == frame.width && picture.bottom - picture.top == frame.height;
    if (target != shownSurface) showAll = true;
    if (!showAll && changed.empty()) return true;
    if (!showAll && unscaled) {
        if (ShowChanged(picture, changed, target, view)) {
            MoveIntoSurface(frame, target, picture);
            return true;
        }
        // What did not reach the window is not asked for again: the next frame goes whole.
        showAll = true;
        return false;
    }
    if (!ShowAll(picture, target, view)) return false;
    showAll = false;
    shownSurface = target;
    MoveIntoSurface(frame, target, picture);
    return true;
}

void SdlPlatform::Present(Framebuffer& frame, std::span<const PixelRect> changed) {
    if (window == nullptr || Show(frame, changed)) return;
    if (!presentFailureReported) {
        // Said once: the loop goes on, and the same failure would repeat every frame.
        std::fprintf(stderr, "tarvane: cannot show the frame: %s\n", SDL_GetError());
        presentFailureReported = true;
    }
}

DialogAnswer SdlPlatform::AskPath(DialogKind kind, const std::string& currentName) {
    const DialogAnswer answer = dialogs.Ask(kind, currentName);
    // The button release that closed the dialog went to the dialog, not to this window.
    buttonsStale = true;
    return answer;
}
