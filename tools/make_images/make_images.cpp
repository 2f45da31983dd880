// Paints the figure's three pictures and writes them as 24-bit bitmaps into the folder
// named on the command line: tarvane-make-images <folder>.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bmp_writer.h"
#include "pictures.h"

namespace {

struct NamedPicture {
    const char* fileName;
    Picture (*draw)();
};

constexpr NamedPicture kPictures[] = {
    {"Smiley.bmp", DrawSmiley},
    {"NotSmiley.bmp", DrawNotSmiley},
    {"BigRed.bmp", DrawBigRed},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argc > 0 ? argv[0] : "tarvane-make-images");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const NamedPicture& picture : kPictures) {
        const std::string path = (folder / picture.fileName).string();
        std::string error;
        if (!WriteBmp24(path, picture.draw(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
