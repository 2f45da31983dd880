#include "engine/text/text_panel.h"

#include <algorithm>
#include <cstring>

#include "engine/draw/framebuffer.h"
#include "engine/draw/pixel_blend.h"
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
            spare.push_back({std::string(line), font.Mask(line), {}, {}, {}});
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

// A pixel of the panel: `under` ghost-filled, then the text's coverage over it.
std::uint32_t PanelPixel(std::uint32_t background, std::uint32_t text, std::uint32_t under, std::uint32_t coverage) {
    return BlendCoverage(text, BlendHalf(background, under), coverage);
}

// Whether all eight pixels from `low` on hold `colour`.
bool AllOf(PixelQuad low, PixelQuad high, std::uint32_t colour) {
    const PixelQuad differs = (low ^ colour) | (high ^ colour);
    std::uint64_t halves[2];
    std::memcpy(halves, &differs, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

constexpr int kBlock = 8;

// Eight pixels of the text over one colour.
void StoreOverOne(std::uint32_t* pixels, const std::uint8_t* coverage, const CoverageOverOne& overOne) {
    const CoverageLanes lanes = LoadCoverage(coverage);
    StoreQuad(pixels, overOne.Blend(lanes.low));
    StoreQuad(pixels + 4, overOne.Blend(lanes.high));
}

// The line's box composed over the plain under, or null. Calls may ask for different plain
// colours (frames whose under changed, parts of a panel composed apart), and a line is not
// composed afresh for each: only for a colour asked for twice in a row.
const std::uint32_t* OverPlain(PanelLine& line, const PlainUnder& plain) {
    if (!line.overPlain.empty()) {
        if (line.plain == plain) {
            line.missed = {};
            return line.overPlain.data();
        }
        if (line.missed != plain) {
            line.missed = plain;
            return nullptr;
        }
    }
    const std::vector<std::uint8_t>& coverage = line.mask.coverage;
    line.overPlain.resize(coverage.size());
    const CoverageOverOne overOne(SplitChannels(PixelQuad{} + plain.text), BlendHalf(plain.background, plain.under));
    std::size_t i = 0;
    for (; i + kBlock <= coverage.size(); i += kBlock) StoreOverOne(line.overPlain.data() + i, coverage.data() + i, overOne);
    for (; i < coverage.size(); ++i) line.overPlain[i] = PanelPixel(plain.background, plain.text, plain.under, coverage[i]);
    line.plain = plain;
    return line.overPlain.data();
}

// One row of a line's box, eight pixels at a time: blocks over the plain under are copied from
// the line composed over it, if there is one; most others lie over one colour too (a face of the figure), whose
// blend needs half the arithmetic of pixels that differ.
void ComposeBoxRow(std::uint32_t* pixels, const std::uint8_t* coverage, const std::uint32_t* overPlain, int width,
                   const PlainUnder& plain) {
    const PixelQuad backgrounds = PixelQuad{} + plain.background;
    const QuadChannels texts = SplitChannels(PixelQuad{} + plain.text);
    std::uint32_t oneUnder = plain.under;
    CoverageOverOne overOne(texts, BlendHalf(plain.background, oneUnder));
    int x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        const PixelQuad low = LoadQuad(pixels + x);
        const PixelQuad high = LoadQuad(pixels + x + 4);
        if (overPlain != nullptr && AllOf(low, high, plain.under)) {
            StoreQuad(pixels + x, LoadQuad(overPlain + x));
            StoreQuad(pixels + x + 4, LoadQuad(overPlain + x + 4));
            continue;
        }
        if (AllOf(low, high, pixels[x])) {
            if (pixels[x] != oneUnder) {
                oneUnder = pixels[x];
                overOne = CoverageOverOne(texts, BlendHalf(plain.background, oneUnder));
            }
            StoreOverOne(pixels + x, coverage + x, overOne);
        } else {
            const CoverageLanes lanes = LoadCoverage(coverage + x);
            StoreQuad(pixels + x, BlendCoverage(texts, BlendHalf(backgrounds, low), lanes.low));
            StoreQuad(pixels + x + 4, BlendCoverage(texts, BlendHalf(backgrounds, high), lanes.high));
        }
    }
    for (; x < width; ++x) {
        pixels[x] = overPlain != nullptr && pixels[x] == plain.under ? overPlain[x]
                                             : PanelPixel(plain.background, plain.text, pixels[x], coverage[x]);
    }
}

// The lines are placed in order, each reaching rows of its own.
void ComposeByRows(Framebuffer& target, const TextPanel& panel, const PixelRect& fillArea,
                   std::span<const PlacedLine> placed, std::uint32_t plainUnder) {
    const std::uint32_t background = panel.background.Packed();
    const PlainUnder plain{plainUnder, background, panel.textColour.Packed()};
    auto line = placed.begin();
    for (int y = fillArea.top; y < fillArea.bottom; ++y) {
        std::uint32_t* row = target.color.data() + static_cast<std::size_t>(y) * target.width;
        while (line != placed.end() && line->EndRow() <= y) ++line;
        // The line's box, cut to the fill.
        const bool inLine = line != placed.end() && line->FirstRow() <= y;
        const int first = inLine ? std::max(line->left, fillArea.left) : 0;
        const int end = inLine ? std::min(line->left + line->line->mask.Width(), fillArea.right) : 0;
        if (end <= first) {
            BlendHalfPixels(row + fillArea.left, static_cast<std::size_t>(fillArea.right - fillArea.left), background);
            continue;
        }
        const TextMask& mask = line->line->mask;
        const std::size_t boxStart = static_cast<std::size_t>(y - line->FirstRow()) * mask.Width() + (first - line->left);
        BlendHalfPixels(row + fillArea.left, static_cast<std::size_t>(first - fillArea.left), background);
        const std::uint32_t* overPlain = OverPlain(*line->line, plain);
        ComposeBoxRow(row + first, mask.coverage.data() + boxStart, overPlain != nullptr ? overPlain + boxStart : nullptr,
                      end - first, plain);
        BlendHalfPixels(row + end, static_cast<std::size_t>(fillArea.right - end), background);
    }
    for (const PlacedLine& each : placed) {
        BlendTextMaskOverdraws(target, fillArea, panel.textLeft, each.top, each.line->mask, panel.textColour);
    }
}

// Every pixel of an edge would bring its row into the caches long before it is composed.
constexpr int kVoteStep = 8;

}  // namespace

std::uint32_t MostlyUnder(const Framebuffer& target, const PixelRect& fillArea, std::span<const PixelRect> areas) {
    std::uint32_t candidate = 0;
    int lead = 0;
    for (const PixelRect& area : areas) {
        const PixelRect part = fillArea.Intersect(area);
        for (int y = part.top; y < part.bottom && part.left < part.right; y += kVoteStep) {
            const std::uint32_t pixel = target.Pixel(part.left, y);
            if (lead == 0) candidate = pixel;
            lead += pixel == candidate ? 1 : -1;
        }
    }
    return candidate;
}

void ComposeTextPanel(Framebuffer& target, const TextPanel& panel, const PixelRect& fillArea,
                      const PixelRect& textClip, std::span<PanelLine* const> lines, std::uint32_t plainUnder) {
    const std::vector<PlacedLine> placed = RowsApart(panel, fillArea, textClip, lines);
    if (placed.empty()) {
        ComposeInSequence(target, panel, fillArea, textClip, lines);
    } else {
        ComposeByRows(target, panel, fillArea, placed, plainUnder);
    }
}

void ComposeTextPanelParts(Framebuffer& target, const TextPanel& panel, const PixelRect& fill,
                           std::span<const PixelRect> parts, std::span<PanelLine* const> lines,
                           std::uint32_t plainUnder) {
    const std::vector<PlacedLine> placed = RowsApart(panel, fill, fill, lines);
    for (const PixelRect& part : parts) {
        if (placed.empty()) {
            ComposeInSequence(target, panel, part, part, lines);
            continue;
        }
        const auto first = std::partition_point(
            placed.begin(), placed.end(), [&part](const PlacedLine& line) { return line.EndRow() <= part.top; });
        const auto end = std::partition_point(
            first, placed.end(), [&part](const PlacedLine& line) { return line.FirstRow() < part.bottom; });
        ComposeByRows(target, panel, part, std::span<const PlacedLine>(first, end), plainUnder);
    }
}
