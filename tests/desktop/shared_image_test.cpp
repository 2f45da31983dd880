// The window back end showing frames on a real X server (a private Xvfb), in process: what the
// window shows, read back from the server, is the frame, whether the frame is sent from an image
// shared with the server (MIT-SHM) or, on a server without it, the way of SDL's window surface.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/x_session.h"
#include "engine/draw/framebuffer.h"
#include "engine/platform/sdl_platform.h"
#include "support/scoped_variable.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// The one window there is.
SDL_Window* OpenWindow() {
    for (Uint32 id = 1; id < 100000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

void Paint(Framebuffer& frame, const PixelRect& rect, std::uint32_t colour) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) frame.color[static_cast<std::size_t>(y) * frame.width + x] = colour;
    }
}

// A different colour for every pixel, so that a pixel shown from the wrong place shows.
void PaintGradient(Framebuffer& frame) {
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            frame.color[static_cast<std::size_t>(y) * frame.width + x] =
                0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x40u;
        }
    }
}

// "" when the window shows the frame pixel for pixel, else where it first does not.
std::string Mismatch(const std::optional<Screenshot>& shot, const Framebuffer& frame) {
    if (!shot) return "the window could not be read";
    if (shot->width != frame.width || shot->height != frame.height) {
        return "the window is " + std::to_string(shot->width) + " x " + std::to_string(shot->height);
    }
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * frame.width + x;
            if (shot->pixels[i] != frame.color[i]) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                       std::to_string(shot->pixels[i]) + " for " + std::to_string(frame.color[i]);
            }
        }
    }
    return "";
}

struct Server {
    const char* name;
    std::vector<std::string> options;
    bool shared;  // the frame is drawn in memory other than SDL's window surface
};

void PrintTo(const Server& server, std::ostream* out) { *out << server.name; }

// A window of the frame's size.
class ShownWindow : public testing::Test {
protected:
    explicit ShownWindow(const std::vector<std::string>& serverOptions) : session(ScreenSize{}, serverOptions) {}
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform.Open("Shared image", kWidth, kHeight, error)) << error;
        const CommandResult found = session.Xdotool({"search", "--name", "^Shared image$"});
        ASSERT_EQ(found.exitStatus, 0) << found.output;
        window = std::stoul(found.output);
        // What showing the window brought (its first expose) is taken before the first frame.
        for (int i = 0; i < 10; ++i) platform.Poll(++tick, input);
    }
    void TearDown() override { platform.TakeBack(frame); }

    // As the loop does it: a poll, the drawing after the window has let go of the frame's
    // memory, then the frame shown. Until the server has read it too, for reading back.
    void ShowFrame(const PixelRect& rect, std::uint32_t colour) {
        platform.Poll(++tick, input);
        platform.ReadyForDrawing(frame);
        Paint(frame, rect, colour);
        platform.Present(frame, {&rect, 1});
        platform.ReadyForDrawing(frame);
    }
    const void* SurfacePixels() const { return SDL_GetWindowSurface(OpenWindow())->pixels; }

    XSession session;
    ScopedVariable display{"DISPLAY", session.DisplayName().c_str()};
    ScopedVariable driver{"SDL_VIDEODRIVER", "x11"};
    ScopedVariable noWayland{"WAYLAND_DISPLAY", nullptr};
    SdlPlatform platform;
    Framebuffer frame{kWidth, kHeight};
    WindowId window = 0;
    InputState input;
    long tick = 0;
};

class SharedImage : public ShownWindow, public testing::WithParamInterface<Server> {
protected:
    SharedImage() : ShownWindow(GetParam().options) {}
};

// Partial frames of every shape, at the edges and overlapping what came before, each sent
// alone: the window shows each frame whole.
TEST_P(SharedImage, TheWindowShowsEveryFrameAfterPartialPresents) {
    PaintGradient(frame);
    const PixelRect whole{0, 0, kWidth, kHeight};
    platform.Present(frame, {&whole, 1});
    platform.ReadyForDrawing(frame);
    ASSERT_EQ(Mismatch(session.Capture(window), frame), "") << "the first frame";
    EXPECT_TRUE(frame.color.Lent()) << "drawn where the window is shown from";
    EXPECT_EQ(frame.color.data() != SurfacePixels(), GetParam().shared);

    const struct {
        PixelRect rect;
        std::uint32_t colour;
    } kSteps[] = {
        {{10, 20, 40, 30}, 0xFFFF0000u},  {{0, 0, 1, 1}, 0xFF00FF00u},       {{199, 99, 200, 100}, 0xFF0000FFu},
        {{30, 25, 120, 90}, 0xFF808080u}, {{0, 50, 200, 51}, 0xFFFFFF00u},   {{150, 0, 151, 100}, 0xFF00FFFFu},
        {{35, 28, 36, 29}, 0xFF123456u},  {{60, 10, 190, 95}, 0xFFFEDCBAu},
    };
    for (const auto& step : kSteps) {
        ShowFrame(step.rect, step.colour);
        ASSERT_EQ(Mismatch(session.Capture(window), frame), "")
            << "after (" << step.rect.left << ", " << step.rect.top << ", " << step.rect.right << ", " << step.rect.bottom
            << ")";
    }

    const Framebuffer drawn = frame;
    platform.TakeBack(frame);
    EXPECT_FALSE(frame.color.Lent());
    EXPECT_EQ(frame.color, drawn.color) << "taken back with every pixel";
}

// A window resized away from the frame's size shows it scaled, the way of SDL's surface; back
// at the frame's size it shows it unscaled, whole, though only a corner changed meanwhile.
TEST_P(SharedImage, AWindowResizedBackShowsTheWholeFrameAgain) {
    PaintGradient(frame);
    const PixelRect whole{0, 0, kWidth, kHeight};
    platform.Present(frame, {&whole, 1});
    SDL_SetWindowSize(OpenWindow(), 2 * kWidth, 2 * kHeight);
    for (int i = 0; i < 5; ++i) ShowFrame({0, 0, 2, 2}, 0xFF00FF00u);
    const std::optional<Screenshot> scaled = session.Capture(window);
    ASSERT_TRUE(scaled.has_value());
    EXPECT_EQ(scaled->width, 2 * kWidth) << "shown scaled";
    EXPECT_FALSE(frame.color.Lent()) << "the old surface is gone, and the frame home";

    SDL_SetWindowSize(OpenWindow(), kWidth, kHeight);
    for (int i = 0; i < 5; ++i) ShowFrame({0, 0, 2, 2}, 0xFFFF0000u);
    EXPECT_EQ(Mismatch(session.Capture(window), frame), "");
    EXPECT_EQ(frame.color.data() != SurfacePixels(), GetParam().shared);
}

INSTANTIATE_TEST_SUITE_P(Servers, SharedImage,
                         testing::Values(Server{"WithMitShm", {}, true},
                                         Server{"WithoutMitShm", {"-extension", "MIT-SHM"}, false}),
                         [](const testing::TestParamInfo<Server>& server) { return std::string(server.param.name); });

class MitShmWindow : public ShownWindow {
protected:
    MitShmWindow() : ShownWindow({}) {}
};

// The frame after a present is drawn only once the server has read the one before: with the
// server held by another client, the present is queued unread, and the drawing waits for it.
// (Without MIT-SHM every present waits for the server itself.)
TEST_F(MitShmWindow, AFrameDrawnRightAfterAPresentDoesNotChangeTheOneShown) {
    PaintGradient(frame);
    const PixelRect whole{0, 0, kWidth, kHeight};
    platform.Present(frame, {&whole, 1});
    platform.ReadyForDrawing(frame);
    const PixelRect rect{20, 10, 180, 90};
    Paint(frame, rect, 0xFF204060u);
    const Framebuffer next = frame;

    session.HoldServer();
    platform.Present(frame, {&rect, 1});
    std::atomic<bool> drawing = false;
    std::thread drawer([&] {
        drawing = true;
        platform.ReadyForDrawing(frame);
        Paint(frame, rect, 0xFFFF00FFu);
    });
    while (!drawing) std::this_thread::yield();
    session.ReleaseServer();
    drawer.join();
    EXPECT_EQ(Mismatch(session.Capture(window), next), "") << "the frame presented, not the one drawn after it";
}

}  // namespace

namespace {

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The connection for the shared image ended by the server (its client killed) is said once, in
// words, and the frames go on through SDL's window surface, whole first.
TEST_F(MitShmWindow, ALostConnectionIsSaidOnceAndTheFramesGoOnThroughSdl) {
    PaintGradient(frame);
    const PixelRect whole{0, 0, kWidth, kHeight};
    platform.Present(frame, {&whole, 1});
    platform.ReadyForDrawing(frame);
    ASSERT_NE(frame.color.data(), SurfacePixels());
    ASSERT_TRUE(session.EndNewestClient());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) ShowFrame({10 * i, 5, 10 * i + 5, 10}, 0xFF00FF00u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Mismatch(session.Capture(window), frame), "");
    EXPECT_EQ(frame.color.data(), SurfacePixels());
    EXPECT_EQ(Occurrences(said, "tarvane: cannot show the frame from shared memory: the connection to the X server was "
                                "lost; frames go through SDL from now on\n"),
              1)
        << said;
}

}  // namespace
