#include "engine/platform/x11_shared_image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// The server's errors while it attaches the memory, counted instead of ending the program (as
// Xlib's default handler would); the errors of other connections go where they went.
Display* trappedDisplay = nullptr;
int trappedErrors = 0;
XErrorHandler untrappedHandler = nullptr;

int TrapError(Display* display, XErrorEvent* event) {
    if (display == trappedDisplay) {
        ++trappedErrors;
        return 0;
    }
    return untrappedHandler != nullptr ? untrappedHandler(display, event) : 0;
}

// Whether the server takes the segment: false for a server on another machine, which cannot
// reach it, even when it offers MIT-SHM.
bool AttachTrapped(Display* display, XShmSegmentInfo& segment) {
    trappedDisplay = display;
    trappedErrors = 0;
    untrappedHandler = XSetErrorHandler(TrapError);
    const bool sent = XShmAttach(display, &segment) != 0;
    XSync(display, False);
    XSetErrorHandler(untrappedHandler);
    trappedDisplay = nullptr;
    return sent && trappedErrors == 0;
}

// Xlib ends the program when a connection fails, unless the handler returns. For these
// connections it returns, and each is given up (Connection::Lost) instead; the failures of
// the others (SDL's) go where they went.
std::vector<Display*> survivingDisplays;
XIOErrorHandler ioHandlerBefore = nullptr;

int SurviveLostConnection(Display* display) {
    if (std::find(survivingDisplays.begin(), survivingDisplays.end(), display) != survivingDisplays.end()) return 0;
    return ioHandlerBefore(display);
}

// Set again for every connection, in case another handler took its place meanwhile.
void Survive(Display* display) {
    const XIOErrorHandler before = XSetIOErrorHandler(SurviveLostConnection);
    if (before != SurviveLostConnection) ioHandlerBefore = before;
    survivingDisplays.push_back(display);
}

void Forget(Display* display) { std::erase(survivingDisplays, display); }

// Words of 0xAARRGGBB as the frame holds them: 32 bits a pixel in the host's byte order, rows
// without gaps.
bool TakesFrameWords(const XImage& image, const Visual& visual, int width) {
    const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image.bits_per_pixel == 32 && image.byte_order == hostOrder && image.bytes_per_line == width * 4 &&
           visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 && visual.blue_mask == 0xFF;
}

}  // namespace

struct X11SharedImage::Connection {
    explicit Connection(Display* opened) : display(opened) {}
    ~Connection() {
        if (image != nullptr) {
            if (attached) XShmDetach(display, &segment);
            image->data = nullptr;  // the segment's, not Xlib's to free
            XDestroyImage(image);
        }
        if (segment.shmaddr != nullptr) shmdt(segment.shmaddr);
        if (gc != nullptr) XFreeGC(display, gc);
        XCloseDisplay(display);
        Forget(display);
    }

    bool Open(Window target, int imageWidth, int imageHeight) {
        XWindowAttributes attributes{};
        if (!XShmQueryExtension(display) || XGetWindowAttributes(display, target, &attributes) == 0) return false;
        image = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                                &segment, static_cast<unsigned>(imageWidth), static_cast<unsigned>(imageHeight));
        if (image == nullptr || !TakesFrameWords(*image, *attributes.visual, imageWidth)) return false;
        const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * imageHeight;
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmid < 0) return false;
        void* address = shmat(segment.shmid, nullptr, 0);
        if (address != reinterpret_cast<void*>(-1)) segment.shmaddr = static_cast<char*>(address);
        segment.readOnly = True;
        attached = segment.shmaddr != nullptr && AttachTrapped(display, segment);
        // Marked for removal at once: the segment goes with its last user, even one that is killed.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (!attached) return false;
        image->data = segment.shmaddr;
        window = target;
        width = imageWidth;
        height = imageHeight;
        gc = XCreateGC(display, window, 0, nullptr);
        completionType = XShmGetEventBase(display) + ShmCompletion;
        return gc != nullptr;
    }

    // Reads what came without waiting, until the completion awaited; the only events this
    // connection gets are completions.
    void TakeEvents() {
        while (sending && !lost && XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == completionType) sending = false;
        }
    }

    static void Lost(Display*, void* connection) { static_cast<Connection*>(connection)->lost = true; }

    Display* display;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
    GC gc = nullptr;
    Window window = 0;
    int width = 0;
    int height = 0;
    int completionType = 0;
    bool sending = false;  // a completion is awaited
    bool lost = false;     // the connection failed
    std::string failure;
};

X11SharedImage::X11SharedImage() = default;

X11SharedImage::~X11SharedImage() = default;

bool X11SharedImage::Open(SDL_Window* window, int width, int height) {
    Close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = XOpenDisplay(XDisplayString(info.info.x11.display));
    if (display == nullptr) return false;
    connection = std::make_unique<Connection>(display);
    Survive(display);
    XSetIOErrorExitHandler(display, Connection::Lost, connection.get());
    if (!connection->Open(info.info.x11.window, width, height)) connection.reset();
    return connection != nullptr;
}

void X11SharedImage::Close() { connection.reset(); }

bool X11SharedImage::Usable() const { return connection != nullptr && connection->failure.empty(); }

std::uint32_t* X11SharedImage::Pixels() const {
    return connection != nullptr ? reinterpret_cast<std::uint32_t*>(connection->segment.shmaddr) : nullptr;
}

int X11SharedImage::Width() const { return connection != nullptr ? connection->width : 0; }

int X11SharedImage::Height() const { return connection != nullptr ? connection->height : 0; }

const std::string& X11SharedImage::Failure() const {
    static const std::string none;
    return connection != nullptr ? connection->failure : none;
}

bool X11SharedImage::Send(std::span<const PixelRect> rects) {
    if (!Usable()) return false;
    Connection& c = *connection;
    const PixelRect* last = nullptr;
    for (const PixelRect& rect : rects) {
        if (!rect.IsEmpty()) last = &rect;
    }
    for (const PixelRect& rect : rects) {
        if (rect.IsEmpty()) continue;
        // Only the last put tells when it is done: the server takes a connection's requests in order.
        XShmPutImage(c.display, c.window, c.gc, c.image, rect.left, rect.top, rect.left, rect.top,
                     static_cast<unsigned>(rect.right - rect.left), static_cast<unsigned>(rect.bottom - rect.top),
                     &rect == last ? True : False);
    }
    if (last == nullptr) return true;
    c.sending = true;
    XFlush(c.display);
    if (c.lost) c.failure = "the connection to the X server was lost";
    return !c.lost;
}

bool X11SharedImage::AwaitSent(std::chrono::milliseconds bound) {
    if (!Usable()) return false;
    Connection& c = *connection;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + bound;
    c.TakeEvents();
    while (c.sending && !c.lost) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            c.failure = "the X server did not read it within " + std::to_string(bound.count()) + " ms";
            return false;
        }
        pollfd readable{ConnectionNumber(c.display), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
        c.TakeEvents();
    }
    if (c.lost) c.failure = "the connection to the X server was lost";
    return !c.lost;
}
