// Paints the figure's pictures and the window's icon and writes them as 24-bit bitmaps into
// the folder named first on the command line; with a second folder, also the desktop's icons
// as PNG: tarvane-make-images <folder> [<icon folder>].

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bmp_writer.h"
#include "engine/color.h"
#include "engine/files/png_writer.h"
#include "icon.h"
#include "pictures.h"

namespace {

constexpr int kWindowIconSide = 48;
constexpr int kDesktopIconSides[] = {48, 256};

// DrawIcon needs a side, while the table below holds functions without arguments; this fixes the
// side for it.
Picture DrawWindowIcon() { return DrawIcon(kWindowIconSide); }

struct NamedPicture {
    const char* fileName;
    Picture (*draw)();
};

// Each picture is drawn only when its turn to be written comes. A new one needs a line here and a
// function without arguments.
constexpr NamedPicture kPictures[] = {
    {"Smiley.bmp", DrawSmiley},
    {"NotSmiley.bmp", DrawNotSmiley},
    {"BigRed.bmp", DrawBigRed},
    {"Icon.bmp", DrawWindowIcon},
};

// A folder that already exists is no error, and missing parents are created too.
bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) std::fprintf(stderr, "cannot create folder %s: %s\n", folder.c_str(), ec.message().c_str());
    return !ec;
}

// Lays the pixels out row by row from the top, one packed 32-bit value each, as a single block for
// WritePng.
bool WritePicturePng(const std::string& path, const Picture& picture, std::string& error) {
    std::vector<std::uint32_t> argb;
    // Widened before multiplying, so the product is not computed in int.
    argb.reserve(static_cast<std::size_t>(picture.Width()) * picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Rgb c = picture.At(x, y);
            argb.push_back(Color{c.r, c.g, c.b}.Packed());
        }
    }
    return WritePng(path, argb.data(), picture.Width(), picture.Height(), false, error);
}

// Reports the outcome and hands it back, so a caller can write, report and test in one expression.
// `error` is a reference and already holds the writer's text when it is read here.
bool Wrote(bool written, const std::string& path, const std::string& error) {
    if (written) std::printf("wrote %s\n", path.c_str());
    else std::fprintf(stderr, "%s\n", error.c_str());
    return written;
}

// Stops at the first failure; the files written before it stay.
bool WritePictures(const std::filesystem::path& folder) {
    for (const NamedPicture& picture : kPictures) {
        const std::string path = (folder / picture.fileName).string();
        std::string error;
        if (!Wrote(WriteBmp24(path, picture.draw(), error), path, error)) return false;
    }
    return true;
}

bool WriteDesktopIcons(const std::filesystem::path& folder) {
    for (const int side : kDesktopIconSides) {
        // Gives tarvane-48.png and tarvane-256.png.
        const std::string path = (folder / ("tarvane-" + std::to_string(side) + ".png")).string();
        std::string error;
        if (!Wrote(WritePicturePng(path, DrawIcon(side), error), path, error)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> [<icon folder>]\n",
                     argc > 0 ? argv[0] : "tarvane-make-images");
        return 2;
    }
    // The first folder is finished before the second is touched, and a failure in it skips the
    // icons.
    if (!MakeFolder(argv[1]) || !WritePictures(argv[1])) return 1;
    if (argc == 3 && (!MakeFolder(argv[2]) || !WriteDesktopIcons(argv[2]))) return 1;
    return 0;
}
