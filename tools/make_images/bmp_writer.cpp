/*
 * Turns a picture into the bytes of a bitmap file and writes them out. The whole file is built in
 * memory first, headers then pixels, so its sizes are known before the first byte is stored and
 * the disk sees a single write.
 */
#include "bmp_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Low byte first, the order the format uses; PutU32 builds on it by putting the low half first.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}

std::vector<std::uint8_t> EncodeBmp24(const Picture& picture) {
    const auto width = static_cast<std::uint32_t>(picture.Width());
    const auto height = static_cast<std::uint32_t>(picture.Height());
    // Rounds up to a multiple of four: 5 pixels take 15 bytes and a row of 16.
    const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;
    const std::uint32_t imageSize = rowSize * height;

    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    // Size of the whole file: a 48 x 48 picture has rows of 144 bytes, 6912 in all, and 6966 with
    // the headers.
    PutU32(out, pixelOffset + imageSize);
    PutU32(out, 0);  // reserved
    PutU32(out, pixelOffset);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, width);
    PutU32(out, height);  // positive: the bottom row comes first
    PutU16(out, 1);       // planes
    PutU16(out, 24);      // bits per pixel
    PutU32(out, 0);       // uncompressed
    PutU32(out, imageSize);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, 0);  // colours used
    PutU32(out, 0);  // important colours
    for (int y = picture.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Rgb p = picture.At(x, y);
            // The format stores blue first.
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        // Zero bytes fill the row up to rowSize; none are added when width * 3 is already a
        // multiple of four.
        out.resize(out.size() + (rowSize - width * 3), 0);
    }
    return out;
}

}  // namespace

bool WriteBmp24(const std::string& path, const Picture& picture, std::string& error) {
    const std::vector<std::uint8_t> bytes = EncodeBmp24(picture);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed explicitly so that a failure to flush the last bytes shows in the test below.
    file.close();
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
