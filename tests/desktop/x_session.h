#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_process.h"
#include "engine/color.h"
#include "support/process.h"

// What the X server shows of a window, read back from the server: 0xAARRGGBB pixels, row 0 at
// the top, coordinates relative to the window.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Color At(int x, int y) const {
        return UnpackColor(pixels[static_cast<std::size_t>(y) * width + x]);
    }
    // false with the reason in `error`.
    bool SaveAsPng(const std::string& path, std::string& error) const;
};

using WindowId = unsigned long;  // an X window, as xdotool prints it

struct ScreenSize {
    int width = 1600;
    int height = 1000;
};

// A private X server (Xvfb, at 24 bits, no TCP) for one test, on a display number that was
// free, and the tools that drive it. The caller's own DISPLAY plays no part.
class XSession {
public:
    // Throws std::runtime_error when Xvfb or xdotool is missing or the server does not come up.
    // `serverOptions` go to Xvfb as well ("-extension", "MIT-SHM" turns that off, say).
    explicit XSession(ScreenSize screen = {}, const std::vector<std::string>& serverOptions = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& DisplayName() const { return displayName; }
    // An environment for programs shown on this server: the caller's, cleaned of every other
    // display, with `pathFirst` (if given) searched before the caller's PATH.
    std::vector<std::string> Environment(const std::string& pathFirst = {},
                                         const std::vector<std::string>& extra = {}) const;

    // Runs xdotool against this server; its output has the trailing newline removed.
    CommandResult Xdotool(const std::vector<std::string>& arguments, double timeoutSeconds = 5.0) const;
    // The window's pixels as the server holds them; nothing when it cannot be read.
    std::optional<Screenshot> Capture(WindowId window) const;
    // The icon the window gives the window manager (_NET_WM_ICON, its first size); nothing when
    // it has none.
    std::optional<Screenshot> Icon(WindowId window) const;
    // Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
    bool RequestClose(WindowId window) const;
    // While held, the server serves this session's requests alone; held until released.
    void HoldServer() const;
    void ReleaseServer() const;
    // Ends the connection the server took last of those still open, as the server does to a
    // client killed by the user (XKillClient); false when there is none but this session's.
    bool EndNewestClient() const;

private:
    struct Connection;

    std::string xdotoolPath;
    TempDir logDir;
    std::unique_ptr<SpawnedProcess> server;
    std::string displayName;
    std::unique_ptr<Connection> connection;
};
