// The SDL back end on SDL's offscreen video driver, which needs no display; events are pushed
// into SDL's queue as the window system would deliver them.
#include "engine/platform/sdl_platform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/draw/framebuffer.h"
#include "support/process.h"

namespace {

// Sets an environment variable (or removes it, for nullopt) for as long as it lives.
class ScopedEnvironment {
public:
    // Setting a variable can invalidate the pointer getenv returned, so the old value is copied
    // into a string before the change.
    ScopedEnvironment(const char* variableName, std::optional<std::string> value)
        : name(variableName) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Locals are destroyed in reverse order, so nested changes to one variable unwind to the value
    // found first.
    ~ScopedEnvironment() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, perhaps undoing a later change.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // The pointer is kept, not the text: the name must outlive this object, as a string literal
    // does.
    const char* name;
    // Empty when the variable was not set, which differs from being set to an empty string; the
    // destructor then removes it again.
    std::optional<std::string> previous;
};

// Looks at the variables without connecting, so a stale DISPLAY counts as a display too.
bool HasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

TEST(SdlPlatform, WithoutADisplayOpenFailsAndSuggestsHeadless) {
    if (HasDisplay()) GTEST_SKIP() << "a display is available here";
    // A driver chosen in the caller's environment, such as offscreen, could let Open succeed
    // without a display.
    const ScopedEnvironment noDriver("SDL_VIDEODRIVER", std::nullopt);
    SdlPlatform platform;
    std::string error;
    EXPECT_FALSE(platform.Open("Tarvane", 1280, 768, error));
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

TEST(SdlPlatform, ADisplayThatCannotBeReachedIsNamed) {
    const ScopedEnvironment noDriver("SDL_VIDEODRIVER", std::nullopt);
    const ScopedEnvironment noWayland("WAYLAND_DISPLAY", std::nullopt);
    const TempDir runtimeDir;  // empty: no Wayland socket to fall back on
    // Declared after the folder, so the variable gets its old value back before the folder it
    // names is removed.
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", runtimeDir.Path());
    const ScopedEnvironment display("DISPLAY", "unix:64999");
    SdlPlatform platform;
    std::string error;
    EXPECT_FALSE(platform.Open("Tarvane", 1280, 768, error));
    EXPECT_NE(error.find("the display unix:64999 that DISPLAY names cannot be reached"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

// The scancode alone names the key; keysym.sym stays 0, so these tests depend on the platform
// telling keys by scancode.
SDL_Event KeyDown(SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return event;
}

// The state field stays 0, which is SDL_RELEASED, for presses as well: the event type has to tell
// the two apart.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Position and relative movement are given separately and need not agree, so a test can check each
// on its own.
SDL_Event Motion(int x, int y, int xrel, int yrel) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    return event;
}

// Positive notches turn away from the user; with SDL_MOUSEWHEEL_FLIPPED SDL reports the opposite
// sign.
SDL_Event Wheel(int notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = direction;
    return event;
}

// A window half the drawing size, on the offscreen driver.
class SdlPlatformTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on a window that
    // did not open.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform.Open("Tarvane", Framebuffer::kWidth / 2, Framebuffer::kHeight / 2, error))
            << error;
    }

    // SDL copies the event into its queue, so a local one will do. It returns 1 when queued, 0
    // when filtered out and a negative number on error. A failed ASSERT leaves this helper, not
    // the calling test.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Each call passes the next tick and returns the shared input, so a test can check one thing
    // on the result and the rest on input. The following Poll overwrites what both show.
    InputState& Poll() {
        platform.Poll(++tick, input);
        return input;
    }

    // Must stand before platform: members are built in order and destroyed in reverse, so the
    // driver is chosen before the platform exists and restored after it is gone.
    ScopedEnvironment offscreen{"SDL_VIDEODRIVER", "offscreen"};
    SdlPlatform platform;
    InputState input;
    long tick = 0;
};

// Covers a full redraw and then an empty list of changes; no pixels are compared here.
TEST_F(SdlPlatformTest, PresentsAFrame) {
    Framebuffer frame;
    const PixelRect whole{0, 0, frame.width, frame.height};
    platform.Present(frame, {&whole, 1});
    platform.Present(frame, {});
    EXPECT_FALSE(platform.QuitRequested());
}

// The one window there is.
SDL_Window* OpenWindow() {
    // The id depends on how many windows SDL has made before, so ids are tried upwards from 1; 0
    // is not a valid one.
    for (Uint32 id = 1; id < 100000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

// Gives 0xRRGGBB whatever the surface's channel order, so a frame pixel 0xFF102030 reads as
// 0x102030. The pitch is in bytes, hence the row is found through a Uint8 pointer before the cast;
// the cast assumes 32-bit pixels.
Uint32 ShownPixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(OpenWindow());
    const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
    return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
}

// Asks SDL for the surface each time, because a resize invalidates the earlier one.
const void* SurfacePixels() { return SDL_GetWindowSurface(OpenWindow())->pixels; }

// A frame the size of the window, shown unscaled, moves into the window surface's memory: it is
// drawn where the window shows it from, nothing is copied, and only what changed is sent. A
// resize takes it home with every pixel (the picture shown scaled is copied, and whole), a
// window of its size again takes it back in, and TakeBack gives it memory of its own for good.
TEST(SdlPlatformPresent, DrawsInTheWindowSurfaceWhileShownUnscaledAndGoesHomeWhenResized) {
    const ScopedEnvironment offscreen("SDL_VIDEODRIVER", "offscreen");
    SdlPlatform platform;
    std::string error;
    ASSERT_TRUE(platform.Open("Tarvane", 200, 100, error)) << error;
    Framebuffer frame(200, 100);
    frame.color.assign(frame.color.size(), 0xFF102030u);
    const PixelRect whole{0, 0, 200, 100};
    platform.Present(frame, {&whole, 1});
    ASSERT_EQ(ShownPixel(150, 50), 0x102030u);
    EXPECT_EQ(frame.color.data(), SurfacePixels());
    // Right and bottom are exclusive: columns 10 to 39 and rows 20 to 29 turn red, so (39, 29) is
    // red below and (40, 29) keeps the background.
    const PixelRect changed{10, 20, 40, 30};
    for (int y = changed.top; y < changed.bottom; ++y) {
        for (int x = changed.left; x < changed.right; ++x) frame.color[static_cast<std::size_t>(y) * 200 + x] = 0xFFFF0000u;
    }
    // Lies outside the rectangle handed to Present. It is looked for after the resize, when the
    // picture has to arrive whole and not just its reported changes.
    frame.color[50 * 200 + 150] = 0xFF00FF00u;
    platform.Present(frame, {&changed, 1});
    EXPECT_EQ(ShownPixel(10, 20), 0xFF0000u);
    EXPECT_EQ(ShownPixel(39, 29), 0xFF0000u);
    EXPECT_EQ(ShownPixel(40, 29), 0x102030u);

    InputState input;
    SDL_SetWindowSize(OpenWindow(), 400, 200);
    // Poll comes between the resize and Present so that the platform can take in the window's new
    // size first.
    platform.Poll(1, input);
    platform.Present(frame, {});
    EXPECT_NE(frame.color.data(), SurfacePixels());
    EXPECT_EQ(frame.color[50 * 200 + 150], 0xFF00FF00u);
    EXPECT_EQ(frame.color[20 * 200 + 10], 0xFFFF0000u);
    // At twice the size, window pixel (300, 100) shows frame pixel (150, 50), and (21, 41) shows
    // (10, 20), as 21 / 2 = 10 and 41 / 2 = 20.
    EXPECT_EQ(ShownPixel(300, 100), 0x00FF00u);
    EXPECT_EQ(ShownPixel(21, 41), 0xFF0000u);

    SDL_SetWindowSize(OpenWindow(), 200, 100);
    platform.Poll(2, input);
    // The list of changes is empty, yet the pixels must be there: moving into the new surface has
    // to bring them along.
    platform.Present(frame, {});
    EXPECT_EQ(frame.color.data(), SurfacePixels());
    EXPECT_EQ(ShownPixel(150, 50), 0x00FF00u);
    EXPECT_EQ(ShownPixel(10, 20), 0xFF0000u);

    // The window still has the frame's size here, so the different address comes from TakeBack and
    // not from scaling.
    platform.TakeBack(frame);
    EXPECT_NE(frame.color.data(), SurfacePixels());
    EXPECT_EQ(frame.color[50 * 200 + 150], 0xFF00FF00u);
    EXPECT_EQ(frame.color[0], 0xFF102030u);
}

// Off X11 the back end cannot tell when input comes: the loop then looks for it every tick.
TEST_F(SdlPlatformTest, CannotWaitForInputOffX11) { EXPECT_FALSE(platform.WaitForInput(std::chrono::seconds(60))); }

// Two presses queued before one Poll must both show. The next Poll clears them although no key-up
// was sent, and the repeated key-down does not set Grave again.
TEST_F(SdlPlatformTest, AKeyCountsOnceInThePollAfterItWentDown) {
    Push(KeyDown(SDL_SCANCODE_GRAVE));
    Push(KeyDown(SDL_SCANCODE_0));
    EXPECT_TRUE(Poll().KeyPressed(KeyCode::Grave));
    EXPECT_TRUE(input.KeyPressed(KeyCode::Digit0));
    Push(KeyDown(SDL_SCANCODE_GRAVE, KMOD_NONE, 1));  // the keyboard's auto-repeat
    EXPECT_FALSE(Poll().KeyPressed(KeyCode::Grave));
    EXPECT_FALSE(input.KeyPressed(KeyCode::Digit0));
    EXPECT_FALSE(platform.QuitRequested());
}

// MouseDown numbers left, right and middle as 0, 1 and 2, whereas SDL orders them left, middle,
// right. A press and release within one Poll still read as down for that Poll, and as up in the
// next.
TEST_F(SdlPlatformTest, ButtonsCountWhileHeldAndAQuickClickIsNotLost) {
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_TRUE(Poll().MouseDown(1));
    EXPECT_TRUE(Poll().MouseDown(1));
    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_FALSE(Poll().MouseDown(1));

    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
    EXPECT_TRUE(Poll().MouseDown(0));
    EXPECT_FALSE(Poll().MouseDown(0));

    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10));
    EXPECT_TRUE(Poll().MouseDown(2));
}

// The window is half the drawing size, so the last position (320, 192) becomes (640, 384).
// Movement is summed over the events and not scaled: 3 + 4 = 7 and -2 + 5 = 3. A Poll without
// events resets the movement but keeps the position.
TEST_F(SdlPlatformTest, ThePointerIsScaledToDrawingPixelsAndMovementAddsUp) {
    Push(Motion(100, 50, 3, -2));
    Push(Motion(320, 192, 4, 5));
    Poll();
    EXPECT_EQ(input.mouseX, 640);
    EXPECT_EQ(input.mouseY, 384);
    EXPECT_EQ(input.moveX, 7);
    EXPECT_EQ(input.moveY, 3);
    Poll();
    EXPECT_EQ(input.moveX, 0);
    EXPECT_EQ(input.mouseX, 640);
}

// Each Poll reports its own turn, not a running total: after 120, two notches back give -240, not
// -120.
TEST_F(SdlPlatformTest, TheWheelCounts120PerNotchAwayFromTheUser) {
    Push(Wheel(1));
    EXPECT_EQ(Poll().moveWheel, 120);
    Push(Wheel(-2));
    EXPECT_EQ(Poll().moveWheel, -240);
    Push(Wheel(1, SDL_MOUSEWHEEL_FLIPPED));
    EXPECT_EQ(Poll().moveWheel, -120);
}

TEST_F(SdlPlatformTest, QuitsOnItsKeysAndOnClosingTheWindow) {
    SDL_Event close{};
    close.type = SDL_QUIT;
    struct Case {
        const char* name;
        SDL_Event event;
        bool quits;
    };
    // Q and F4 without their modifiers follow cases that quit, so they also show that Open clears
    // an earlier request.
    const Case kCases[] = {
        {"Escape", KeyDown(SDL_SCANCODE_ESCAPE), true},
        {"Ctrl+Q", KeyDown(SDL_SCANCODE_Q, KMOD_LCTRL), true},
        {"Alt+F4", KeyDown(SDL_SCANCODE_F4, KMOD_LALT), true},
        {"Q", KeyDown(SDL_SCANCODE_Q), false},
        {"F4", KeyDown(SDL_SCANCODE_F4), false},
        {"window closed", close, true},
    };
    for (const Case& quit : kCases) {
        std::string error;
        ASSERT_TRUE(platform.Open("Tarvane", 640, 384, error)) << error;  // afresh
        Push(quit.event);
        Poll();
        EXPECT_EQ(platform.QuitRequested(), quit.quits) << quit.name;
    }
}

TEST(SdlPlatformScaling, WindowToDrawing) {
    struct Case {
        int window, windowSize, drawingSize, drawing;
    };
    // Scales and then clamps to the drawing: 639 * 1280 / 640 = 1278, while 700 lies past the
    // window's edge and stops at 1279, and -5 becomes 0. A window size of 0 gives 0 rather than a
    // division by zero.
    constexpr Case kCases[] = {
        {0, 640, 1280, 0},   {639, 640, 1280, 1278}, {-5, 640, 1280, 0},
        {700, 640, 1280, 1279}, {767, 768, 768, 767}, {10, 0, 768, 0},
        {1000, 2560, 1280, 500},
    };
    for (const Case& point : kCases) {
        EXPECT_EQ(WindowToDrawing(point.window, point.windowSize, point.drawingSize), point.drawing)
            << point.window << " of " << point.windowSize;
    }
}

}  // namespace
