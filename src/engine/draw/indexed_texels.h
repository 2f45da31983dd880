#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Image;

// An image's texels as one byte each, an index into a table of its colours: a quarter of the
// memory for drawing to fetch texels from, the same colours. Only for images of at most 256
// colours; `indices` is empty for others.
struct IndexedTexels {
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> colours;
};

IndexedTexels IndexTexels(const std::uint32_t* texels, std::size_t count);

// The indexed texels of each image drawn, kept while the image stays as it was (its stamp and
// the texels it holds).
class IndexedImages {
public:
    const IndexedTexels& Of(const Image& image);

private:
    struct Kept {
        std::uint64_t stamp;
        const std::uint32_t* source;
        IndexedTexels texels;
    };
    // Images that are gone are never asked for again; past this many the kept ones start anew.
    static constexpr std::size_t kMostKept = 64;

    std::unordered_map<const Image*, Kept> kept;
};
