/*
 * Runs a private Xvfb server and reaches it by two routes: an Xlib connection that reads windows
 * and icons and sends requests, and xdotool child processes. The constructor starts the server,
 * waits for it to write its display number into a pipe and only then connects. X errors arrive
 * late and through a process-wide handler, which stores the latest code; Connection::Succeeded
 * waits for the server and then reads and clears it. Methods that report success do so through
 * that check. The connection must be closed before the server is stopped.
 */
#include "desktop/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "engine/files/png_writer.h"

namespace {

constexpr double kServerStartSeconds = 10.0;
// Xvfb's default of 256 clients: a resource's top 8 of 29 bits name its client.
constexpr XID kMostClients = 256;
// The 21 bits left below the client number: client 3 owns the ids from 0x600000 up to 0x7FFFFF.
constexpr XID kResourcesPerClient = XID{1} << 21;

// Xlib's default handler ends the process on any protocol error; the tests want a result.
int lastXError = 0;
// Xlib calls this while it reads from the connection, which may be well after the request that
// failed. Only the latest code is kept, for the whole process rather than per connection.
int RememberXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

std::string RequiredProgram(const std::string& name, const std::string& package) {
    std::string path = FindOnCallerPath(name);
    if (path.empty()) {
        throw std::runtime_error(name + " is not installed (Debian package " + package +
                                 ", which scripts/install-deps.sh installs)");
    }
    return path;
}

// The pipe over which Xvfb names its display once it accepts clients.
class DisplayPipe {
public:
    DisplayPipe() {
        // Close-on-exec keeps both ends out of child processes; the write end reaches Xvfb only
        // because the session names it as the inherited descriptor.
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~DisplayPipe() {
        for (int end : ends) {
            // An end set to -1 is already closed. Closing its old number again could hit a
            // descriptor opened since.
            if (end >= 0) close(end);
        }
    }
    DisplayPipe(const DisplayPipe&) = delete;
    DisplayPipe& operator=(const DisplayPipe&) = delete;

    int WriteEnd() const { return ends[1]; }
    void CloseWriteEnd() {
        // To be called once Xvfb has its own copy. While this one is open the pipe never reports
        // its end, and a server that died would be noticed only at the deadline.
        close(ends[1]);
        ends[1] = -1;
    }
    // The number Xvfb wrote, or nothing when it ended or was silent until the deadline.
    std::optional<int> ReadDisplayNumber(double timeoutSeconds) {
        using Clock = std::chrono::steady_clock;
        // One deadline covers all reads together, so a number that arrives in pieces does not
        // extend the wait.
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        std::string text;
        while (text.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd readable{ends[0], POLLIN, 0};
            // A timeout and an interrupted poll both go back to the top, where the time left
            // decides whether to go on.
            if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[32];
            const ssize_t count = read(ends[0], chunk, sizeof chunk);
            // A count of 0 means that no write end is open any more: the server has ended without
            // finishing its line.
            if (count == 0 || (count < 0 && errno != EINTR)) return std::nullopt;
            if (count > 0) text.append(chunk, static_cast<std::size_t>(count));
        }
        return std::atoi(text.c_str());
    }

private:
    int ends[2] = {-1, -1};
};

// One channel of a pixel value under `mask`, scaled to 0 to 255.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no lowest set bit, and the shift derived from it would be as wide as the
    // type, which is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    // Wide channels lose their low bits, narrow ones are stretched: with the 5-bit mask 0xF800 a
    // value of 16 becomes 16 * 255 / 31 = 131, and 31 becomes 255.
    return static_cast<std::uint32_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
}

}  // namespace

// Owns the Xlib display and closes it, hence no copies. It must be given an open display, which
// the constructor of XSession checks beforehand.
struct XSession::Connection {
    explicit Connection(Display* opened) : display(opened) {}
    ~Connection() { XCloseDisplay(display); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Whether the requests made since the last call all went through.
    bool Succeeded() {
        // Waits until the server has dealt with every request sent so far, so that their errors
        // have reached the handler before the code is read. False keeps queued events.
        XSync(display, False);
        const bool ok = lastXError == 0;
        // Cleared so that one failure is not blamed on the next request.
        lastXError = 0;
        return ok;
    }

    Display* display;
};

bool Screenshot::SaveAsPng(const std::string& path, std::string& error) const {
    return WritePng(path, pixels.data(), width, height, false, error);
}

// The path of xdotool is looked up before the body runs, so a missing tool throws before any
// server is started.
XSession::XSession(ScreenSize screen, const std::vector<std::string>& serverOptions) : xdotoolPath(RequiredProgram("xdotool", "xdotool")) {
    const std::string xvfb = RequiredProgram("Xvfb", "xvfb");
    DisplayPipe displayPipe;
    ChildSetup setup;
    setup.environment = CleanEnvironment({"PATH=" + CallerPath()});
    setup.outputPath = logDir.File("xvfb.log");
    setup.inheritedFd = displayPipe.WriteEnd();
    // With -displayfd the server picks a free display number itself and writes it to the pipe, so
    // several sessions can run side by side. The screen gets a depth of 24 bits.
    std::vector<std::string> arguments{"-displayfd", std::to_string(displayPipe.WriteEnd()), "-screen", "0",
                                       std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24",
                                       "-nolisten", "tcp"};
    arguments.insert(arguments.end(), serverOptions.begin(), serverOptions.end());
    server = std::make_unique<SpawnedProcess>(xvfb, arguments, setup);
    displayPipe.CloseWriteEnd();
    const std::optional<int> number = displayPipe.ReadDisplayNumber(kServerStartSeconds);
    if (!number) {
        throw std::runtime_error("Xvfb did not come up: " + ReadWholeFile(setup.outputPath));
    }
    displayName = ":" + std::to_string(*number);
    // Installed before connecting, so that no request on the new connection can meet Xlib's
    // default handler.
    XSetErrorHandler(RememberXError);
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) throw std::runtime_error("cannot connect to Xvfb on " + displayName);
    connection = std::make_unique<Connection>(display);
}

XSession::~XSession() {
    // The connection goes first: if the server vanished under it, Xlib would treat the broken
    // connection as fatal and end the test process.
    connection.reset();
    if (server) server->Stop(2.0);
}

std::vector<std::string> XSession::Environment(const std::string& pathFirst,
                                               const std::vector<std::string>& extra) const {
    // The directory in pathFirst comes before the caller's PATH, so programs placed there are
    // found ahead of installed ones of the same name.
    std::vector<std::string> overrides{"DISPLAY=" + displayName,
                                       "PATH=" + (pathFirst.empty() ? "" : pathFirst + ":") + CallerPath()};
    overrides.insert(overrides.end(), extra.begin(), extra.end());
    return CleanEnvironment(overrides);
}

CommandResult XSession::Xdotool(const std::vector<std::string>& arguments, double timeoutSeconds) const {
    CommandResult result = RunCommand(xdotoolPath, arguments, Environment(), timeoutSeconds);
    while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
    return result;
}

std::optional<Screenshot> XSession::Capture(WindowId window) const {
    Display* display = connection->display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || !connection->Succeeded()) {
        return std::nullopt;
    }
    // The server refuses this for a window that is unmapped or reaches beyond the screen; the
    // caller then gets no picture.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr || !connection->Succeeded()) {
        if (image != nullptr) XDestroyImage(image);
        return std::nullopt;
    }
    Screenshot shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The masks come from the image itself, so the server's channel order does not matter.
            // The result is 0xAARRGGBB with alpha always 255.
            shot.pixels.push_back(0xFF000000u | Channel(pixel, image->red_mask) << 16 |
                                  Channel(pixel, image->green_mask) << 8 | Channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return shot;
}

std::optional<Screenshot> XSession::Icon(WindowId window) const {
    Display* display = connection->display;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                                          1L << 20, False, XA_CARDINAL, &type, &format, &count,
                                          &remaining, &data);
    std::optional<Screenshot> icon;
    // Xlib hands 32-bit items over as longs: width, height, then the pixels row by row.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    // The header is read only after the type of item and their number are known to allow it. An
    // icon of 32 x 32 needs 2 + 1024 items; if further sizes follow in the property, they are
    // ignored.
    if (status == Success && data != nullptr && format == 32 && count >= 2 &&
        count - 2 >= items[0] * items[1]) {
        icon.emplace();
        icon->width = static_cast<int>(items[0]);
        icon->height = static_cast<int>(items[1]);
        for (unsigned long i = 0; i < items[0] * items[1]; ++i) {
            icon->pixels.push_back(static_cast<std::uint32_t>(items[2 + i]));
        }
    }
    if (data != nullptr) XFree(data);
    return icon;
}

bool XSession::RequestClose(WindowId window) const {
    Display* display = connection->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created the window, as a window
    // manager does. Success means only that the message went through, not that the window has
    // closed.
    XSendEvent(display, window, False, NoEventMask, &event);
    return connection->Succeeded();
}

void XSession::HoldServer() const {
    // Until ReleaseServer the server handles no other client's requests, xdotool's included. The
    // sync makes sure the grab is in force on return.
    XGrabServer(connection->display);
    XSync(connection->display, False);
}

void XSession::ReleaseServer() const {
    XUngrabServer(connection->display);
    // Without the sync the release could stay in Xlib's output buffer and the other clients would
    // remain blocked.
    XSync(connection->display, False);
}

// A client is named by any resource it made; a client's first resources are numbered from one
// above its base. The server gives a new client the lowest number free.
bool XSession::EndNewestClient() const {
    // Any id of this connection with its low 21 bits cleared gives its base, 0x60000A becoming
    // 0x600000; the loop skips it so as not to end the session's own connection.
    const XID own = XAllocID(connection->display) & ~(kResourcesPerClient - 1);
    constexpr XID kFirstResources = 4;
    // Runs from the highest client number, base 0x1FE00000, down, and stops before base 0, which
    // is the server's own. The highest number in use is the newest client as long as no earlier
    // one has left a gap.
    for (XID base = kResourcesPerClient * (kMostClients - 1); base > 0; base -= kResourcesPerClient) {
        if (base == own) continue;
        for (XID resource = base + 1; resource <= base + kFirstResources; ++resource) {
            // An id that names nothing produces an X error, so the first request without one has
            // found and ended a client.
            XKillClient(connection->display, resource);
            if (connection->Succeeded()) return true;
        }
    }
    return false;
}
