/*
 * Reduces a frame's drawing calls to one hash per tile and turns the tiles that differ between two
 * frames into pixel rectangles. CallHash condenses a call's arguments to a number, and Add clips
 * the call's reach to the frame and holds it back while successive calls touch the same tiles.
 * Start must come before the calls and Finish after them, because Differences compares only the
 * tile hashes and would miss a run still pending. Differences flags the unequal tiles, and
 * MovedBlocks sweeps those flags downwards to build the rectangles.
 */
#include "engine/draw/frame_signature.h"

#include <algorithm>
#include <bit>
#include <functional>

// Each coordinate passes through 32 unsigned bits before widening, so a negative one cannot spill
// into its neighbour's half: left -1 with top 5 packs as 0xFFFFFFFF00000005.
CallHash& CallHash::Add(const PixelRect& rect) {
    return Add((std::uint64_t{static_cast<std::uint32_t>(rect.left)} << 32) | static_cast<std::uint32_t>(rect.top))
        .Add((std::uint64_t{static_cast<std::uint32_t>(rect.right)} << 32) | static_cast<std::uint32_t>(rect.bottom));
}

CallHash& CallHash::Add(float part) { return Add(std::uint64_t{std::bit_cast<std::uint32_t>(part)}); }

// std::hash promises equal results only within one run of the program, so signatures are
// comparable only within that run.
CallHash& CallHash::Add(std::string_view text) {
    return Add(std::uint64_t{std::hash<std::string_view>{}(text)}).Add(std::uint64_t{text.size()});
}

void FrameSignature::Start(int frameWidth, int frameHeight) {
    width = frameWidth;
    height = frameHeight;
    // Rounded up so that a partial tile at the edge counts: a width of 1280 gives 40 columns, 1281
    // gives 41.
    columns = (width + kTile - 1) / kTile;
    rows = (height + kTile - 1) / kTile;
    tiles.assign(static_cast<std::size_t>(columns) * rows, 0);
    pendingTiles = {};
}

void FrameSignature::Add(const PixelRect& reach, std::uint64_t call) {
    const PixelRect area = reach.Intersect({0, 0, width, height});
    // A call wholly outside the frame leaves no trace, and TilesOf needs a non-empty area.
    if (area.IsEmpty()) return;
    const PixelRect reached = TilesOf(area);
    if (reached == pendingTiles) {
        pending = MixBits(pending ^ call);
        return;
    }
    // The earlier run goes into its tiles before a new one starts, so tiles shared by both receive
    // them in call order.
    Finish();
    pendingTiles = reached;
    pending = call;
}

void FrameSignature::Finish() {
    const PixelRect reached = pendingTiles;
    // Emptied so that a second Finish folds nothing in twice.
    pendingTiles = {};
    for (int row = reached.top; row < reached.bottom; ++row) {
        std::uint64_t* tile = tiles.data() + static_cast<std::size_t>(row) * columns;
        for (int column = reached.left; column < reached.right; ++column) tile[column] = MixBits(tile[column] ^ pending);
    }
}

std::vector<PixelRect> FrameSignature::Differences(const FrameSignature& other, std::size_t most) const {
    // With different sizes the same index can mean a different place, so the hashes are not
    // compared.
    if (!SameSize(other)) return {PixelRect{0, 0, width, height}};
    if (tiles == other.tiles) return {};  // the usual case while nothing moves
    std::vector<std::uint8_t> moved(tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) moved[i] = tiles[i] != other.tiles[i] ? 1 : 0;
    // Blocks as wide as the frame make one rectangle.
    for (int side = 1;; side *= 2) {
        std::vector<PixelRect> found = MovedBlocks(moved, side);
        // The second condition ends the loop whatever `most` is: for 40 by 24 tiles, side 64 is
        // one block.
        if (found.size() <= most || (side >= columns && side >= rows)) return found;
    }
}

void FrameSignature::BlocksMoved(const std::vector<std::uint8_t>& moved, int side, int row,
                                 std::vector<std::uint8_t>& blocks) const {
    blocks.assign(static_cast<std::size_t>((columns + side - 1) / side), 0);
    for (int y = row * side; y < std::min(rows, (row + 1) * side); ++y) {
        const std::uint8_t* tile = moved.data() + static_cast<std::size_t>(y) * columns;
        for (int x = 0; x < columns; ++x) blocks[static_cast<std::size_t>(x / side)] |= tile[x];
    }
}

// Row by row, the rectangles open from above that lie within a run of the row go on down, and
// the columns of the run between them open rectangles of their own: a block of moved tiles
// stays one rectangle whatever moves beside it.
std::vector<PixelRect> FrameSignature::MovedBlocks(const std::vector<std::uint8_t>& moved, int side) const {
    const int blockColumns = (columns + side - 1) / side;
    const int blockRows = (rows + side - 1) / side;
    const int blockPixels = side * kTile;
    std::vector<PixelRect> found;
    std::vector<PixelRect> above;  // open downwards, left to right
    std::vector<PixelRect> open;
    std::vector<std::uint8_t> blocks;
    for (int row = 0; row < blockRows; ++row) {
        open.clear();
        BlocksMoved(moved, side, row, blocks);
        for (int column = 0; column < blockColumns;) {
            if (blocks[static_cast<std::size_t>(column)] == 0) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < blockColumns && blocks[static_cast<std::size_t>(column)] != 0) ++column;
            const PixelRect run = PixelRect{start * blockPixels, row * blockPixels, column * blockPixels,
                                            (row + 1) * blockPixels}.Intersect({0, 0, width, height});
            int from = run.left;
            for (auto it = above.begin(); it != above.end();) {
                // A rectangle sticking out of this run stays in `above` and ends at this row's
                // top. With 0 to 32 open above and a run of 0 to 96, the first is extended and 32
                // to 96 opens anew.
                if (it->left < run.left || it->right > run.right) {
                    ++it;
                    continue;
                }
                if (it->left > from) open.push_back({from, run.top, it->left, run.bottom});
                open.push_back({it->left, it->top, it->right, run.bottom});
                from = it->right;
                it = above.erase(it);
            }
            if (from < run.right) open.push_back({from, run.top, run.right, run.bottom});
        }
        // What is left in `above` found no run to continue in, so it is complete.
        found.insert(found.end(), above.begin(), above.end());
        std::swap(above, open);
    }
    found.insert(found.end(), above.begin(), above.end());
    return found;
}
