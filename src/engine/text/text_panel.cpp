#include "engine/text/text_panel.h"

#include <algorithm>

#include "engine/draw/framebuffer.h"
#include "engine/draw/pixel_span.h"
#include "engine/draw/raster_triangle.h"
#include "engine/draw/rect_fill.h"
#include "engine/text/font.h"

// Texts that stay keep their place in order as the panel scrolls, so each line is looked for
// from just after the last one found.
std::span<PanelLine* const> TextPanelCache::LinesFor(const Font& font,
                                                     std::span<const std::string_view> lines) {
    if (maskFont != &font) {
        entries.clear();
        maskFont = &font;
    }
    spare.clear();
    auto from = entries.begin();
    for (const std::string_view line : lines) {
        const auto found =
            std::find_if(from, entries.end(), [line](const PanelLine& entry) { return entry.text == line; });
        if (found == entries.end()) {
            spare.push_back({std::string(line), font.Mask(line), {}, {}});
        } else {
            spare.push_back(std::move(*found));
            from = found + 1;
        }
    }
    std::swap(entries, spare);
    shown.clear();
    for (PanelLine& entry : entries) shown.push_back(&entry);
    return shown;
}

namespace {

// A pixel of the panel: `under` ghost-filled, then the text's coverage over it. The tables and
// the pixels composed one by one both come from here, so they cannot drift apart.
std::uint32_t PanelPixel(const PlainUnder& colours, std::uint32_t under, std::uint32_t coverage) {
    return BlendCoverage(colours.text, BlendHalf(colours.background, under), coverage);
}

}  // namespace

UnderTable MakeUnderTable(const PlainUnder& under) {
    UnderTable table;
    for (std::uint32_t c = 0; c < table.size(); ++c) table[c] = PanelPixel(under, under.under, c);
    return table;
}

const UnderTable* UnderTables::Find(const PlainUnder& under) {
    Slot& slot = slots[SlotOf(under.under)];
    if (slot.filled && slot.key == under) return &slot.table;
    if (slot.waiting != under.under) {
        slot.waiting = under.under;
        return nullptr;
    }
    slot.table = MakeUnderTable(under);
    slot.key = under;
    slot.filled = true;
    return &slot.table;
}

const UnderTable* UnderTables::Peek(const PlainUnder& under) const {
    const Slot& slot = slots[SlotOf(under.under)];
    return slot.filled && slot.key == under ? &slot.table : nullptr;
}

namespace {

struct PlacedLine {
    int left;  // of the mask's box
    int top;   // of the line's corner
    PanelLine* line;
    int FirstRow() const { return top + line->mask.bounds.top; }
    int EndRow() const { return top + line->mask.bounds.bottom; }
};

// The lines that leave pixels inside the fill, in order; empty when one leaves pixels within
// `textClip` outside the fill, two reach into the same row, or a line lies above one before it.
std::vector<PlacedLine> RowsApart(const TextPanel& panel, const PixelRect& fillArea, const PixelRect& textClip,
                                  std::span<PanelLine* const> lines) {
    std::vector<PlacedLine> placed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PixelRect& bounds = lines[i]->mask.bounds;
        if (bounds.IsEmpty()) continue;
        const PlacedLine next{panel.textLeft + bounds.left, panel.LineTop(i), lines[i]};
        const PixelRect box{next.left, next.FirstRow(), panel.textLeft + bounds.right, next.EndRow()};
        const PixelRect inside = box.Intersect(fillArea);
        if (inside != box.Intersect(textClip)) return {};
        if (inside.IsEmpty()) continue;
        if (!placed.empty() && next.FirstRow() < placed.back().EndRow()) return {};
        placed.push_back(next);
    }
    return placed;
}

void ComposeInSequence(Framebuffer& target, const TextPanel& panel, const PixelRect& fillArea,
                       const PixelRect& textClip, std::span<PanelLine* const> lines) {
    const RasterTarget whole{target.color.data(), target.depth.data(), target.width, fillArea, false};
    FillRect2D(whole, fillArea, panel.background.Packed(), true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawTextMask(target, textClip, panel.textLeft, panel.LineTop(i), lines[i]->mask, panel.textColour);
    }
}

// The colour most of the fill's left edge holds (by majority vote), taken as the plain under.
std::uint32_t MostlyUnder(const Framebuffer& target, const PixelRect& fillArea) {
    std::uint32_t candidate = 0;
    int lead = 0;
    for (int y = fillArea.top; y < fillArea.bottom; ++y) {
        const std::uint32_t pixel = target.Pixel(fillArea.left, y);
        if (lead == 0) candidate = pixel;
        lead += pixel == candidate ? 1 : -1;
    }
    return candidate;
}

const std::vector<std::uint32_t>& OverPlain(PanelLine& line, const PlainUnder& plain, const UnderTable& table) {
    if (line.overPlain.empty() || line.plain != plain) {
        line.overPlain.resize(line.mask.coverage.size());
        std::transform(line.mask.coverage.begin(), line.mask.coverage.end(), line.overPlain.begin(),
                       [&table](std::uint8_t c) { return table[c]; });
        line.plain = plain;
    }
    return line.overPlain;
}

// Eight pixels not all over the plain under: those over it come from the line composed over
// it, those over the block's first other colour from that colour's table. A block wholly over
// that colour may make its table; a mixed one (the edge of a glyph under the panel, say) only
// uses one made before.
void ComposeMixedBlock(std::uint32_t* pixels, const std::uint8_t* coverage, const std::uint32_t* overPlain,
                       const PlainUnder& plain, UnderTables& tables) {
    constexpr int kBlock = 8;
    const std::uint32_t* other = std::find_if(pixels, pixels + kBlock, [&plain](std::uint32_t p) { return p != plain.under; });
    const std::uint32_t otherColour = *other;
    std::uint32_t differs = 0;
    for (int k = 0; k < kBlock; ++k) differs |= pixels[k] ^ otherColour;
    const PlainUnder under{otherColour, plain.background, plain.text};
    const UnderTable* table = differs == 0 ? tables.Find(under) : tables.Peek(under);
    for (int k = 0; k < kBlock; ++k) {
        const std::uint32_t pixel = pixels[k];
        if (pixel == plain.under) {
            pixels[k] = overPlain[k];
        } else if (pixel == otherColour && table != nullptr) {
            pixels[k] = (*table)[coverage[k]];
        } else {
            pixels[k] = PanelPixel(plain, pixel, coverage[k]);
        }
    }
}

// One row of a line's box: blocks that lie wholly over the plain under are copied from the
// line composed over it, the rest composed pixel by pixel.
void ComposeBoxRow(std::uint32_t* pixels, const std::uint8_t* coverage, const std::uint32_t* overPlain,
                   int width, const PlainUnder& plain, UnderTables& tables) {
    constexpr int kBlock = 8;
    int x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        std::uint32_t differs = 0;
        for (int k = 0; k < kBlock; ++k) differs |= pixels[x + k] ^ plain.under;
        if (differs == 0) {
            std::copy(overPlain + x, overPlain + x + kBlock, pixels + x);
        } else {
            ComposeMixedBlock(pixels + x, coverage + x, overPlain + x, plain, tables);
        }
    }
    for (; x < width; ++x) {
        pixels[x] = pixels[x] == plain.under
                        ? overPlain[x]
                        : PanelPixel(plain, pixels[x], coverage[x]);
    }
}

void ComposeByRows(Framebuffer& target, const TextPanel& panel, const PixelRect& fillArea,
                   const std::vector<PlacedLine>& placed, UnderTables& tables) {
    const PlainUnder plain{MostlyUnder(target, fillArea), panel.background.Packed(),
                           panel.textColour.Packed()};
    const UnderTable table = MakeUnderTable(plain);
    auto line = placed.begin();
    for (int y = fillArea.top; y < fillArea.bottom; ++y) {
        std::uint32_t* row = target.color.data() + static_cast<std::size_t>(y) * target.width;
        while (line != placed.end() && line->EndRow() <= y) ++line;
        if (line == placed.end() || line->FirstRow() > y) {
            BlendHalfPixels(row + fillArea.left, static_cast<std::size_t>(fillArea.right - fillArea.left), plain.background);
            continue;
        }
        // The line's box, cut to the fill.
        const TextMask& mask = line->line->mask;
        const int first = std::max(line->left, fillArea.left);
        const int end = std::min(line->left + mask.Width(), fillArea.right);
        const std::size_t boxStart = static_cast<std::size_t>(y - line->FirstRow()) * mask.Width() + (first - line->left);
        BlendHalfPixels(row + fillArea.left, static_cast<std::size_t>(first - fillArea.left), plain.background);
        ComposeBoxRow(row + first, mask.coverage.data() + boxStart, OverPlain(*line->line, plain, table).data() + boxStart,
                      end - first, plain, tables);
        BlendHalfPixels(row + end, static_cast<std::size_t>(fillArea.right - end), plain.background);
    }
    for (const PlacedLine& each : placed) {
        BlendTextMaskOverdraws(target, fillArea, panel.textLeft, each.top, each.line->mask, panel.textColour);
    }
}

}  // namespace

void ComposeTextPanel(Framebuffer& target, const TextPanel& panel, const PixelRect& fillArea,
                      const PixelRect& textClip, std::span<PanelLine* const> lines, UnderTables& tables) {
    const std::vector<PlacedLine> placed = RowsApart(panel, fillArea, textClip, lines);
    if (placed.empty()) {
        ComposeInSequence(target, panel, fillArea, textClip, lines);
    } else {
        ComposeByRows(target, panel, fillArea, placed, tables);
    }
}
