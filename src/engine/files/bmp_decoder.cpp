/*
 * Decodes a bitmap file from memory in stages, each of which relies on the checks of the one
 * before. The header is read and its size fields are judged, then a PixelLayout is built that says
 * how a stored pixel becomes 0xAARRGGBB, then the rows are converted one by one into a top-down
 * buffer. A stage that fails sets the error text and returns false, and the caller's bitmap is
 * written only after the last row has succeeded.
 */
#include "engine/files/bmp_decoder.h"

#include <bit>
#include <cstddef>
#include <optional>
#include <utility>

#include "engine/files/image.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
// Byte 54 of the file. With a 40-byte header the masks come right after it, and in the longer
// headers they are fields at this same place, so one offset serves both.
constexpr std::size_t kMaskOffset = kFileHeaderSize + 40;  // masks follow the 40-byte fields
constexpr std::int64_t kMaxSide = Image::kMaxSide;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;     // BI_BITFIELDS

// Assembles the value from little-endian bytes, whatever the host's byte order or the alignment.
// It does not check the range: callers compare the file size first.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(ReadU32(bytes, at));
}

bool IsKnownInfoHeaderSize(std::uint32_t size) {
    // BITMAPINFOHEADER, its two extensions with masks, BITMAPV4HEADER, BITMAPV5HEADER.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One channel of a bit-field pixel, scaled to 0..255.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maxValue = 0;

    // A zero mask means the channel is absent and is valid; nullopt is kept for masks whose set
    // bits are not contiguous.
    static std::optional<ChannelMask> From(std::uint32_t mask) {
        if (mask == 0) return ChannelMask{};
        const int shift = std::countr_zero(mask);
        const std::uint64_t field = std::uint64_t{mask} >> shift;
        // A solid run of ones shares no bit with its successor. Mask 0xF800 gives field 31, and 31
        // & 32 is 0; mask 0xA000 gives field 5, and 5 & 6 is 4, so it is refused.
        if ((field & (field + 1)) != 0) return std::nullopt;  // holes in the mask
        return ChannelMask{mask, shift, static_cast<std::uint32_t>(field)};
    }
    std::uint32_t Extract(std::uint32_t pixel, std::uint32_t whenAbsent) const {
        // Also keeps the division below from dividing by a maxValue of zero.
        if (mask == 0) return whenAbsent;
        const std::uint64_t value = (pixel & mask) >> shift;
        // Adding half of maxValue rounds to the nearest: 16 in a five-bit channel gives (4080 +
        // 15) / 31 = 132. The product is 64-bit because a wide mask would overflow 32 bits.
        return static_cast<std::uint32_t>((value * 255 + maxValue / 2) / maxValue);
    }
};

struct PixelLayout {
    int bitsPerPixel = 0;
    std::vector<std::uint32_t> palette;   // 8-bit files
    ChannelMask red, green, blue, alpha;  // 32-bit files
};

struct Header {
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top row first
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
};

bool ReadHeader(std::span<const std::uint8_t> file, Header& header, std::string& error) {
    // 18 bytes are enough for the signature, the pixel offset and the info header's size, which
    // has to be known before more is read.
    if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M') {
        error = "not a Windows bitmap (no BM signature)";
        return false;
    }
    header.pixelOffset = ReadU32(file, 10);
    header.infoSize = ReadU32(file, kFileHeaderSize);
    if (!IsKnownInfoHeaderSize(header.infoSize)) {
        error = "unsupported bitmap header of " + std::to_string(header.infoSize) + " bytes";
        return false;
    }
    // The smallest accepted header makes this at least 54 bytes, which covers all the fields read
    // below, the last of them ending at byte 50.
    if (file.size() < kFileHeaderSize + header.infoSize) {
        error = "file ends inside the bitmap header";
        return false;
    }
    header.width = ReadI32(file, 18);
    header.height = ReadI32(file, 22);
    header.planes = ReadU16(file, 26);
    header.bitsPerPixel = ReadU16(file, 28);
    header.compression = ReadU32(file, 30);
    header.coloursUsed = ReadU32(file, 46);
    return true;
}

bool ReadPalette(std::span<const std::uint8_t> file, const Header& header, PixelLayout& layout,
                 std::string& error) {
    // Zero stands for the full table of 256 entries.
    const std::uint32_t count = header.coloursUsed == 0 ? 256 : header.coloursUsed;
    const std::size_t start = kFileHeaderSize + header.infoSize;
    if (count > 256 || file.size() < start + std::size_t{count} * 4) {
        error = "colour table is too long or cut short";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // The entry's fourth byte is dropped and alpha set to opaque.
        layout.palette.push_back(0xFF000000u | (ReadU32(file, start + i * 4) & 0x00FFFFFFu));
    }
    return true;
}

bool ReadBitFields(std::span<const std::uint8_t> file, const Header& header, PixelLayout& layout,
                   std::string& error) {
    // Covers the three colour masks only. The alpha mask ends at byte 70, and ReadHeader has
    // already required that many bytes when infoSize is 56 or more.
    if (file.size() < kMaskOffset + 12) {
        error = "file ends inside the colour masks";
        return false;
    }
    const auto red = ChannelMask::From(ReadU32(file, kMaskOffset));
    const auto green = ChannelMask::From(ReadU32(file, kMaskOffset + 4));
    const auto blue = ChannelMask::From(ReadU32(file, kMaskOffset + 8));
    // Only the longer headers carry an alpha mask.
    const auto alpha =
        ChannelMask::From(header.infoSize >= 56 ? ReadU32(file, kMaskOffset + 12) : 0);
    if (!red || !green || !blue || !alpha) {
        error = "colour masks with gaps are not supported";
        return false;
    }
    layout.red = *red;
    layout.green = *green;
    layout.blue = *blue;
    layout.alpha = *alpha;
    return true;
}

bool ReadLayout(std::span<const std::uint8_t> file, const Header& header, PixelLayout& layout,
                std::string& error) {
    layout.bitsPerPixel = header.bitsPerPixel;
    const bool plain = header.compression == kUncompressed;
    if (header.bitsPerPixel == 24 && plain) return true;
    if (header.bitsPerPixel == 8 && plain) return ReadPalette(file, header, layout, error);
    if (header.bitsPerPixel == 32 && plain) {
        // Alpha keeps its zero mask, so the fourth byte of each pixel is ignored and the pixel
        // comes out opaque.
        layout.red = {0x00FF0000u, 16, 255};
        layout.green = {0x0000FF00u, 8, 255};
        layout.blue = {0x000000FFu, 0, 255};
        return true;
    }
    if (header.bitsPerPixel == 32 && header.compression == kBitFields) {
        return ReadBitFields(file, header, layout, error);
    }
    error = "unsupported bitmap format: " + std::to_string(header.bitsPerPixel) +
            " bits per pixel, compression " + std::to_string(header.compression);
    return false;
}

// Reads `width` pixels from `row` without checking the length; DecodeBmp has made sure that the
// file holds them.
bool DecodeRow(const std::uint8_t* row, const PixelLayout& layout, std::uint32_t* out, int width,
               std::string& error) {
    for (int x = 0; x < width; ++x) {
        if (layout.bitsPerPixel == 8) {
            // The table may have fewer than 256 entries, so an index byte can point past it.
            if (row[x] >= layout.palette.size()) {
                error = "pixel refers past the end of the colour table";
                return false;
            }
            out[x] = layout.palette[row[x]];
        } else if (layout.bitsPerPixel == 24) {
            const std::uint8_t* p = row + 3 * x;
            out[x] = 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
        } else {
            const std::uint8_t* p = row + 4 * x;
            const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                    std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
            out[x] = layout.alpha.Extract(v, 255) << 24 | layout.red.Extract(v, 0) << 16 |
                     layout.green.Extract(v, 0) << 8 | layout.blue.Extract(v, 0);
        }
    }
    return true;
}

}  // namespace

bool DecodeBmp(std::span<const std::uint8_t> file, DecodedBitmap& out, std::string& error) {
    Header header;
    PixelLayout layout;
    if (!ReadHeader(file, header, error)) return false;
    // Held in 64 bits, so even the lowest 32-bit height can be negated without overflow.
    const std::int64_t rows = header.height < 0 ? -header.height : header.height;
    // Comes before the size arithmetic and the allocation, which both depend on these limits.
    if (header.width < 1 || header.width > kMaxSide || rows < 1 || rows > kMaxSide ||
        header.planes != 1) {
        error = "implausible bitmap size " + std::to_string(header.width) + " x " +
                std::to_string(header.height);
        return false;
    }
    if (!ReadLayout(file, header, layout, error)) return false;

    const std::int64_t rowBytes = (header.width * header.bitsPerPixel + 7) / 8;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, so rowBytes
    // is 15 and stride 16.
    const std::int64_t stride = (header.width * header.bitsPerPixel + 31) / 32 * 4;
    // The last row may come without its padding.
    if (std::int64_t{header.pixelOffset} + stride * (rows - 1) + rowBytes >
        static_cast<std::int64_t>(file.size())) {
        error = "file ends before the last row of pixels";
        return false;
    }
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(rows);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int stored = 0; stored < height; ++stored) {
        // In a bottom-up file of 3 rows, stored row 0 goes to y = 2.
        const int y = header.height < 0 ? stored : height - 1 - stored;
        const std::uint8_t* row = file.data() + header.pixelOffset + stride * stored;
        if (!DecodeRow(row, layout, pixels.data() + static_cast<std::size_t>(y) * width, width,
                       error)) {
            return false;
        }
    }
    out.width = width;
    out.height = height;
    // A bit-field file with an empty alpha mask counts as having no alpha, and its pixels are
    // opaque.
    out.withAlpha = layout.alpha.mask != 0;
    out.pixels = std::move(pixels);
    return true;
}
