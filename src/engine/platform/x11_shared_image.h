#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/draw/pixel_rect.h"

struct SDL_Window;

// An image the size of an SDL window on X11, in memory shared with the X server (MIT-SHM), put
// on the window by a connection of its own. Sending returns at once: the server reads the
// memory afterwards, and tells when it has (its completion event). Until then nothing may write
// there, so the writer waits for that first (AwaitSent).
//
// The connection is its own so that the completion events stay out of SDL's: on SDL's they would
// land in its event queue, keep the connection readable for the input watch every frame (and so
// pump SDL's events every frame), and waiting for one would mean reading SDL's queue behind it.
class X11SharedImage {
public:
    X11SharedImage();
    ~X11SharedImage();
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;

    // `width` x `height` pixels as 0xAARRGGBB words, rows without gaps. false, keeping nothing,
    // where the window is not on X11, the server lacks MIT-SHM or refuses the memory (a remote
    // display), or the window's pixels are other words.
    bool Open(SDL_Window* window, int width, int height);
    // Safe at any time; the server lets go of the memory after what it was sent.
    void Close();
    // Open and not failed.
    bool Usable() const;
    // While open, even after a failure (for reading what was drawn); null otherwise.
    std::uint32_t* Pixels() const;
    int Width() const;
    int Height() const;

    // Puts the rectangles of the image where they are in the window, without waiting. false
    // when the connection failed.
    bool Send(std::span<const PixelRect> rects);
    // Until the server has read what was sent, for at most `bound`. false when it did not in
    // time or the connection failed: then the image is no longer usable and Failure says why.
    bool AwaitSent(std::chrono::milliseconds bound);
    const std::string& Failure() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
