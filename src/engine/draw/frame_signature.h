#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/draw/pixel_rect.h"

// splitmix64's finaliser: every bit of the input reaches every bit of the output.
constexpr std::uint64_t MixBits(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// A running hash of what decides one drawing call's pixels: its kind, arguments and the state
// it is drawn in.
class CallHash {
public:
    explicit CallHash(int kind) { Add(static_cast<std::uint64_t>(kind)); }
    // One multiply a part, in line: a curve adds a few for each of its points. The value is
    // mixed through once, when it is taken.
    CallHash& Add(std::uint64_t part) {
        value = std::rotl((value ^ part) * 0x9E3779B97F4A7C15u, 29);
        return *this;
    }
    CallHash& Add(std::uint32_t part) { return Add(std::uint64_t{part}); }
    CallHash& Add(const PixelRect& rect);
    CallHash& Add(float part);
    CallHash& Add(std::string_view text);
    CallHash& Add(const void* pointer) { return Add(reinterpret_cast<std::uintptr_t>(pointer)); }
    std::uint64_t Value() const { return MixBits(value); }

private:
    std::uint64_t value = 0x243F6A8885A308D3u;
};

// The frame cut into square tiles, each with a hash of the drawing calls that may change a
// pixel of it, in the order they came. Every frame paints over the whole of itself, so two
// frames whose calls hash alike in a tile drew that tile alike: only the tiles whose hashes
// moved need drawing again.
class FrameSignature {
public:
    static constexpr int kTile = 32;

    // Every tile of a frame of this size starts from the same hash.
    void Start(int width, int height);
    // Folds the call into each tile that `reach`, the pixels the call may change, touches.
    // Calls in a row that reach the same tiles (the segments of a curve within a tile) are
    // folded together first, and into the tiles once.
    void Add(const PixelRect& reach, std::uint64_t call);
    // Folds what is still pending into the tiles: the signature is complete.
    void Finish();
    // The tiles, as columns and rows, that hold a part of `area`, which is not empty and lies
    // within a frame.
    static constexpr PixelRect TilesOf(const PixelRect& area) {
        return {area.left / kTile, area.top / kTile, (area.right - 1) / kTile + 1, (area.bottom - 1) / kTile + 1};
    }
    // The tiles whose hashes differ from `other`'s (all of them when the sizes differ), cut
    // to the frame and gathered into rectangles that do not overlap, each going on down
    // through the rows where a run of moved tiles holds it. While there would be more than
    // `most`, the tiles are taken in square blocks of twice the side, a block moved when any
    // of its tiles did. Both signatures finished.
    std::vector<PixelRect> Differences(const FrameSignature& other, std::size_t most = SIZE_MAX) const;

private:
    bool SameSize(const FrameSignature& other) const { return width == other.width && height == other.height; }
    // `moved` holds a flag a tile, row by row; a block is `side` tiles square.
    std::vector<PixelRect> MovedBlocks(const std::vector<std::uint8_t>& moved, int side) const;
    // Of each block in a row of blocks, whether any of its tiles moved.
    void BlocksMoved(const std::vector<std::uint8_t>& moved, int side, int row,
                     std::vector<std::uint8_t>& blocks) const;

    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint64_t> tiles;  // row by row
    PixelRect pendingTiles;            // in tiles; empty: nothing pending
    std::uint64_t pending = 0;
};
