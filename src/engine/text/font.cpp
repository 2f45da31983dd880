#include "engine/text/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/draw/framebuffer.h"
#include "engine/draw/pixel_blend.h"

namespace {

constexpr char kFirstCached = ' ';
constexpr char kLastCached = '~';
constexpr int kCachedCount = kLastCached - kFirstCached + 1;
constexpr int kWantedAdvance = 7;
constexpr int kLineHeight = 15;
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 20;

const char* const kNoFontError =
    "No monospace font found: install the Debian package fonts-dejavu-core.";

// Glyph rows are padded with blank coverage to whole blocks of this many pixels, drawn at once.
constexpr int kGlyphBlock = 8;

struct Glyph {
    int left = 0;  // from the pen position to the bitmap's first column
    int top = 0;   // from the baseline up to the bitmap's first row
    int width = 0;
    int height = 0;
    int stride = 0;                      // width rounded up to whole blocks
    std::vector<std::uint8_t> coverage;  // stride * height, 0..255
    const std::uint8_t* Row(int row) const { return coverage.data() + static_cast<std::size_t>(row) * stride; }
};

// Owns what fontconfig hands out.
struct FontconfigQuery {
    FcConfig* config = nullptr;
    FcPattern* pattern = nullptr;
    FcFontSet* sorted = nullptr;
    ~FontconfigQuery() {
        if (sorted != nullptr) FcFontSetDestroy(sorted);
        if (pattern != nullptr) FcPatternDestroy(pattern);
        if (config != nullptr) FcConfigDestroy(config);
    }
};

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// Read from the font itself: fontconfig's best match would claim whatever the query asked.
bool IsMonospace(FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
           spacing >= FC_MONO;
}

// The monospace fonts fontconfig knows, closest first: DejaVu Sans Mono in its plain style
// when installed, then the others.
std::vector<std::string> CandidateFontFiles() {
    FontconfigQuery query;
    query.config = FcInitLoadConfigAndFonts();
    if (query.config == nullptr) return {};
    query.pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono:spacing=mono"));
    if (query.pattern == nullptr) return {};
    FcConfigSubstitute(query.config, query.pattern, FcMatchPattern);
    FcDefaultSubstitute(query.pattern);
    FcResult result = FcResultNoMatch;
    query.sorted = FcFontSort(query.config, query.pattern, FcFalse, nullptr, &result);
    std::vector<std::string> files;
    for (int i = 0; query.sorted != nullptr && i < query.sorted->nfont; ++i) {
        FcPattern* font = query.sorted->fonts[i];
        FcChar8* file = nullptr;
        if (IsMonospace(font) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
            files.emplace_back(reinterpret_cast<const char*>(file));
        }
    }
    return files;
}

// Opens the face in `file` if it is a fixed-width one.
bool OpenMonospaceFace(FreeTypeFace& owner, const std::string& file) {
    if (owner.face != nullptr) {
        FT_Done_Face(owner.face);
        owner.face = nullptr;
    }
    return FT_New_Face(owner.library, file.c_str(), 0, &owner.face) == 0 &&
           FT_IS_FIXED_WIDTH(owner.face);
}

int AdvanceAt(FT_Face face, int pixelSize) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return 0;
    if (FT_Load_Char(face, 'M', FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<int>(face->glyph->advance.x >> 6);
}

// The largest size whose characters are the wanted width; the closest width when none is.
int ChoosePixelSize(FT_Face face) {
    int best = 0;
    int bestMiss = 1 << 20;
    for (int size = kSmallestSize; size <= kLargestSize; ++size) {
        const int miss = std::abs(AdvanceAt(face, size) - kWantedAdvance);
        if (miss <= bestMiss) {
            best = size;
            bestMiss = miss;
        }
    }
    return best;
}

Glyph Rasterise(FT_Face face, char character) {
    Glyph glyph;
    if (FT_Load_Char(face, static_cast<unsigned char>(character), FT_LOAD_RENDER) != 0) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.stride = (glyph.width + kGlyphBlock - 1) / kGlyphBlock * kGlyphBlock;
    glyph.coverage.assign(static_cast<std::size_t>(glyph.stride) * glyph.height, 0);
    for (int row = 0; row < glyph.height; ++row) {
        const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
        std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.stride);
    }
    return glyph;
}

// BlendCoverage over four pixels; those the glyph leaves blank keep every bit they had.
void BlendQuad(std::uint32_t* pixels, ChannelLanes coverage, const QuadChannels& colours) {
    const PixelQuad under = LoadQuad(pixels);
    const auto blank = reinterpret_cast<PixelQuad>(coverage == 0);
    StoreQuad(pixels, (BlendCoverage(colours, under, coverage) & ~blank) | (under & blank));
}

void BlendBlock(std::uint32_t* pixels, const std::uint8_t* coverage, const QuadChannels& colours) {
    const CoverageLanes lanes = LoadCoverage(coverage);
    BlendQuad(pixels, lanes.low, colours);
    BlendQuad(pixels + 4, lanes.high, colours);
}

}  // namespace

struct Font::Impl {
    std::array<Glyph, kCachedCount> glyphs;
    int advance = kWantedAdvance;
    int baseline = 0;  // from the top of the line box
    PixelRect ink;     // every glyph's box at pen 0 of a text at (0, 0)

    const Glyph& GlyphFor(char character) const {
        const bool cached = character >= kFirstCached && character <= kLastCached;
        return glyphs[static_cast<std::size_t>((cached ? character : '?') - kFirstCached)];
    }

    // Where the glyph's bitmap lies, from the top-left corner of a text whose pen is at penX.
    PixelRect Box(int penX, const Glyph& glyph) const {
        const int x = penX + glyph.left;
        const int y = baseline - glyph.top;
        return {x, y, x + glyph.width, y + glyph.height};
    }

    // Clipped once per glyph. Where its padded rows lie wholly inside the clip they are blended
    // a block at a time; elsewhere pixel by pixel, blank pixels skipped and solid ones stored.
    void DrawGlyph(Framebuffer& target, const PixelRect& clip, int penX, int top, const Glyph& glyph,
                   Color color) const {
        const int originX = penX + glyph.left;
        const int originY = top + baseline - glyph.top;
        const int firstRow = std::max(0, clip.top - originY);
        const int endRow = std::min(glyph.height, clip.bottom - originY);
        const int firstColumn = std::max(0, clip.left - originX);
        const int endColumn = std::min(glyph.width, clip.right - originX);
        const bool inBlocks = originX >= clip.left && originX + glyph.stride <= clip.right;
        const std::uint32_t solid = color.Packed();
        const QuadChannels colours = SplitChannels(PixelQuad{} + solid);
        for (int row = firstRow; row < endRow; ++row) {
            const std::uint8_t* coverage = glyph.Row(row);
            std::uint32_t* pixels =
                target.color.data() + static_cast<std::size_t>(originY + row) * target.width;
            if (inBlocks) {
                for (int column = 0; column < glyph.stride; column += kGlyphBlock) {
                    BlendBlock(pixels + originX + column, coverage + column, colours);
                }
                continue;
            }
            for (int column = firstColumn; column < endColumn; ++column) {
                const std::uint32_t covered = coverage[column];
                std::uint32_t& pixel = pixels[originX + column];
                if (covered == 255) {
                    pixel = solid;
                } else if (covered != 0) {
                    pixel = BlendCoverage(solid, pixel, covered);
                }
            }
        }
    }
};

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(std::string& error) {
    FreeTypeFace owner;
    if (FT_Init_FreeType(&owner.library) != 0) {
        error = "FreeType cannot be started.";
        return false;
    }
    const std::vector<std::string> files = CandidateFontFiles();
    const auto usable = std::find_if(files.begin(), files.end(), [&owner](const std::string& file) {
        return OpenMonospaceFace(owner, file);
    });
    if (usable == files.end()) {
        error = kNoFontError;
        return false;
    }
    const std::string& file = *usable;
    const int pixelSize = ChoosePixelSize(owner.face);
    if (pixelSize == 0 || FT_Set_Pixel_Sizes(owner.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        error = "The font " + file + " cannot be drawn at a usable size.";
        return false;
    }
    auto loaded = std::make_unique<Impl>();
    loaded->advance = AdvanceAt(owner.face, pixelSize);
    const FT_Size_Metrics& metrics = owner.face->size->metrics;
    const int ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    const int descent = static_cast<int>((-metrics.descender + 63) >> 6);
    // The glyphs sit centred in the line box when the face is shorter than it.
    loaded->baseline = std::max(0, (kLineHeight - ascent - descent) / 2) + ascent;
    for (int i = 0; i < kCachedCount; ++i) {
        const Glyph& glyph = loaded->glyphs[static_cast<std::size_t>(i)] =
            Rasterise(owner.face, static_cast<char>(kFirstCached + i));
        loaded->ink = loaded->ink.Bound(loaded->Box(0, glyph));
    }
    impl = std::move(loaded);
    return true;
}

bool Font::IsLoaded() const { return impl != nullptr; }

void Font::Draw(Framebuffer& target, int left, int top, std::string_view text, Color color) const {
    Draw(target, {0, 0, target.width, target.height}, left, top, text, color);
}

void Font::Draw(Framebuffer& target, const PixelRect& clip, int left, int top, std::string_view text,
                Color color) const {
    if (!impl) return;
    const PixelRect inside = clip.Intersect({0, 0, target.width, target.height});
    if (inside.IsEmpty()) return;
    int penX = left;
    for (const char character : text) {
        impl->DrawGlyph(target, inside, penX, top, impl->GlyphFor(character), color);
        penX += impl->advance;
    }
}

// Worked out in 64 bits and held to the int range, so that no text of any length or place
// overflows.
PixelRect Font::Reach(int left, int top, std::size_t length) const {
    if (!impl || length == 0 || impl->ink.IsEmpty()) return {};
    const auto held = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
    const long long lastPen = left + static_cast<long long>(length - 1) * impl->advance;
    return {held(left + static_cast<long long>(impl->ink.left)), held(top + static_cast<long long>(impl->ink.top)),
            held(lastPen + impl->ink.right), held(top + static_cast<long long>(impl->ink.bottom))};
}

TextMask Font::Mask(std::string_view text) const {
    TextMask mask;
    if (!impl) return mask;
    for (std::size_t i = 0; i < text.size(); ++i) {
        mask.bounds = mask.bounds.Bound(impl->Box(static_cast<int>(i) * impl->advance, impl->GlyphFor(text[i])));
    }
    if (mask.bounds.IsEmpty()) return mask;
    mask.coverage.assign(static_cast<std::size_t>(mask.Width()) * (mask.bounds.bottom - mask.bounds.top), 0);
    // A glyph right of every earlier one finds its box blank and is copied in whole.
    int drawnRight = mask.bounds.left;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = impl->GlyphFor(text[i]);
        const PixelRect box = impl->Box(static_cast<int>(i) * impl->advance, glyph);
        if (box.IsEmpty()) continue;
        for (int row = 0; row < glyph.height; ++row) {
            const std::uint8_t* source = glyph.Row(row);
            if (box.left >= drawnRight) {
                std::copy(source, source + glyph.width,
                          mask.coverage.begin() + static_cast<std::ptrdiff_t>(box.top + row - mask.bounds.top) * mask.Width() +
                              (box.left - mask.bounds.left));
                continue;
            }
            for (int column = 0; column < glyph.width; ++column) {
                mask.Cover(box.left + column, box.top + row, source[column]);
            }
        }
        drawnRight = std::max(drawnRight, box.right);
    }
    return mask;
}

int Font::Advance() const { return impl ? impl->advance : kWantedAdvance; }

int Font::LineHeight() const { return kLineHeight; }
