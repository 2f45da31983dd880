/*
 * Converts an image's texels to byte indices into a colour table and keeps the result per image,
 * converting again when the stamp or texel pointer changes.
 */
#include "engine/draw/indexed_texels.h"

#include <algorithm>

#include "engine/files/image.h"

IndexedTexels IndexTexels(const std::uint32_t* texels, std::size_t count) {
    constexpr std::size_t kMostColours = 256;
    IndexedTexels indexed;
    indexed.indices.resize(count);
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    // Neighbouring texels mostly share their colour: the last one found is tried first.
    std::uint32_t lastColour = 0;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t colour = texels[i];
        // The empty test matters when the first texel is 0: it equals the initial `lastColour` but
        // is not yet in the table.
        if (indexed.colours.empty() || colour != lastColour) {
            auto found = indexOf.find(colour);
            if (found == indexOf.end()) {
                // A 257th colour would not fit a byte index, so the whole result is given up as
                // empty.
                if (indexed.colours.size() == kMostColours) return {};
                found = indexOf.emplace(colour, static_cast<std::uint8_t>(indexed.colours.size())).first;
                indexed.colours.push_back(colour);
            }
            lastColour = colour;
            lastIndex = found->second;
        }
        indexed.indices[i] = lastIndex;
    }
    return indexed;
}

const IndexedTexels& IndexedImages::Of(const Image& image) {
    auto found = kept.find(&image);
    if (found != kept.end() && found->second.stamp == image.Stamp() && found->second.source == image.Texels()) {
        return found->second.texels;
    }
    // Only a new image triggers the clearing, which also ends references returned earlier.
    if (found == kept.end() && kept.size() >= kMostKept) kept.clear();
    const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
    Kept& entry = kept[&image];
    // An empty result is kept too, so an image with too many colours is not scanned again at each
    // request.
    entry = {image.Stamp(), image.Texels(), IndexTexels(image.Texels(), count)};
    return entry.texels;
}
