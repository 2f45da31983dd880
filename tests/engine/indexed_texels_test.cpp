// Textures fetched through one-byte indices against the same textures fetched as they are:
// the same colour and depth for every way a triangle is painted, clipped or not; and the
// indices kept for an image follow every change to it.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/indexed_texels.h"
#include "engine/draw/raster_triangle.h"
#include "engine/files/image.h"

namespace {

// Width and height of the test planes, and also the number of pixels from one row to the next.
constexpr int kSide = 64;

// `count` colours, each texel its own one in turn, with alpha bytes from 0 up (0 among them).
std::vector<std::uint32_t> ColouredTexels(std::size_t colours, std::size_t count) {
    // The colours repeat in turn, so all of them occur only if `count` is at least `colours`.
    std::vector<std::uint32_t> texels(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<std::uint32_t>(i % colours);
        // Alpha goes in the top byte and the upper 24 bits of the product below it, so number 1
        // gives 0x259E3779. As 37 is odd, numbers 0 to 255 all get different alphas; number 256
        // has alpha 0 again like number 0, but another colour, so 257 colours really are 257.
        texels[i] = (c * 37u % 256u) << 24 | c * 2654435761u >> 8;
    }
    return texels;
}

TEST(IndexTexels, IndexesImagesOfAtMost256Colours) {
    // 256 is the most that a one-byte index can tell apart. The number of colours must match
    // exactly, so a colour met again may not be entered twice.
    for (const std::size_t colours : {std::size_t{1}, std::size_t{2}, std::size_t{255}, std::size_t{256}}) {
        SCOPED_TRACE(colours);
        const std::vector<std::uint32_t> texels = ColouredTexels(colours, 1000);
        const IndexedTexels indexed = IndexTexels(texels.data(), texels.size());
        ASSERT_EQ(indexed.indices.size(), texels.size());
        EXPECT_EQ(indexed.colours.size(), colours);
        for (std::size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(indexed.colours[indexed.indices[i]], texels[i]) << i;
    }
    // One colour too many gives no indices at all, and empty indices are how a caller learns to
    // use the texels themselves.
    const std::vector<std::uint32_t> many = ColouredTexels(257, 1000);
    EXPECT_TRUE(IndexTexels(many.data(), many.size()).indices.empty()) << "257 colours";
}

struct Planes {
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
};

// Colour and depth already there: a pattern, and depth nearer than some of the triangle.
Planes Background() {
    Planes planes{std::vector<std::uint32_t>(kSide * kSide), std::vector<float>(kSide * kSide)};
    for (std::size_t i = 0; i < planes.color.size(); ++i) {
        planes.color[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2246822519u >> 8);
        // Every third row holds 0.5, which lies between the triangle's 0.2 and 0.9, so the depth
        // test has pixels to pass and pixels to refuse there.
        planes.depth[i] = (i / kSide) % 3 == 0 ? 0.5f : 0.0f;
    }
    return planes;
}

// Where two pairs of planes first differ; empty when they do not.
std::string FirstDifference(const Planes& a, const Planes& b) {
    for (std::size_t i = 0; i < a.color.size(); ++i) {
        // Depths are compared by their bits, so even 0.0 against -0.0 counts as a difference: the
        // two ways of painting must agree exactly, not just nearly.
        if (a.color[i] != b.color[i] || std::bit_cast<std::uint32_t>(a.depth[i]) != std::bit_cast<std::uint32_t>(b.depth[i])) {
            return "pixel (" + std::to_string(i % kSide) + ", " + std::to_string(i / kSide) + ")";
        }
    }
    return {};
}

TEST(IndexedTexture, PaintsAsTheTexelsThemselvesInEveryWay) {
    constexpr int kTexture = 16;
    // Forty colours fit the indices, and among them are alpha 0 and many partly transparent values
    // for the blended cases.
    const std::vector<std::uint32_t> texels = ColouredTexels(40, kTexture * kTexture);
    const IndexedTexels indexed = IndexTexels(texels.data(), texels.size());
    ASSERT_FALSE(indexed.indices.empty());
    // Depth from nearer than the background's to farther across the triangle; the texture
    // stretched and seen in perspective.
    const ScreenVertex corners[3] = {{2.0f, 3.0f, 0.9f, 0.0f, 0.0f},
                                     {61.0f, 10.0f, 0.2f, 16.0f * 0.2f, 0.0f},
                                     {9.0f, 60.0f, 0.6f, 0.0f, 16.0f * 0.6f}};
    // A way of painting, drawn once from the texels and once through the indices. In the corners
    // above, the last two numbers are texture coordinates already multiplied by the third: 16 *
    // 0.2 divided by 0.2 is 16 again, the texture's far edge.
    struct Case {
        const char* what;
        bool alpha;
        bool ghost;
        bool depthTested;
        PixelRect clip;
    };
    const PixelRect whole{0, 0, kSide, kSide};
    const PixelRect part{7, 5, 40, 33};
    const Case cases[] = {
        {"opaque", false, false, true, whole},          {"opaque, clipped", false, false, true, part},
        {"opaque, not depth-tested", false, false, false, whole},
        {"alpha", true, false, true, whole},            {"alpha, clipped", true, false, true, part},
        {"ghost", false, true, true, whole},            {"alpha and ghost", true, true, true, whole},
        {"alpha and ghost, not depth-tested", true, true, false, part},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Paint paint;
        paint.texels = texels.data();
        paint.width = kTexture;
        paint.height = kTexture;
        paint.alphaBlended = c.alpha;
        paint.ghost = c.ghost;
        // Both start from the same fresh background, because blending and the depth test depend on
        // what is already there.
        Planes plain = Background();
        Planes viaIndices = Background();
        const auto paintInto = [&](Planes& planes, const Paint& how) {
            const RasterTarget target{planes.color.data(), planes.depth.data(), kSide, c.clip, c.depthTested};
            return RasterTriangle(target, corners[0], corners[1], corners[2], how, Facing::Clockwise);
        };
        const PixelRect reached = paintInto(plain, paint);
        // Only the two index pointers change between the two drawings, so a difference can come
        // from nothing else.
        paint.indices = indexed.indices.data();
        paint.indexColours = indexed.colours.data();
        // The rectangle returned for the triangle must be the same as well, not only the pixels.
        EXPECT_EQ(paintInto(viaIndices, paint), reached);
        EXPECT_EQ(FirstDifference(viaIndices, plain), "");
        // Two untouched planes would be equal too, so this makes sure that the comparison had
        // something to compare.
        EXPECT_NE(FirstDifference(plain, Background()), "") << "the triangle drew nothing";
    }
}

// What the kept indices say the image holds, texel by texel; empty when they are not kept.
std::vector<std::uint32_t> KeptTexels(IndexedImages& kept, const Image& image) {
    // The reference is read at once and the texels copied out, so the comparison does not depend
    // on what later calls to `Of` do with the kept indices.
    const IndexedTexels& indexed = kept.Of(image);
    std::vector<std::uint32_t> texels;
    for (const std::uint8_t index : indexed.indices) texels.push_back(indexed.colours[index]);
    return texels;
}

// A released image still has a size and texels, those of the placeholder, so after a release the
// test does not compare two empty lists.
std::vector<std::uint32_t> TexelsOf(const Image& image) {
    return {image.Texels(), image.Texels() + static_cast<std::size_t>(image.Width()) * image.Height()};
}

TEST(IndexedImages, FollowEveryChangeOfAnImage) {
    // One store serves all the steps. Indices left over from an earlier step would show up as the
    // wrong texels in the next.
    IndexedImages kept;
    Image image;
    image.Create(8, 4, false);
    image.Fill(10, 20, 30, 255);
    Image other = image;
    struct Change {
        const char* what;
        void (*apply)(Image& image, Image& other);
    };
    // The order matters, as each change acts on what the one before left. Setting a texel and
    // filling keep the size of 32 texels, so a change of size alone cannot be the sign to index
    // again. Moving and copying pass texels from one image to the other.
    const Change changes[] = {
        {"as it was", [](Image&, Image&) {}},
        {"a texel set", [](Image& i, Image&) { i.SetPixel(3, 2, 200, 0, 0, 255); }},
        {"filled", [](Image& i, Image&) { i.Fill(1, 2, 3, 255); }},
        {"made anew at another size", [](Image& i, Image&) {
             i.Create(5, 9, true);
             i.SetPixel(4, 8, 9, 9, 9, 9);
         }},
        {"moved away", [](Image& i, Image& o) { o = std::move(i); }},
        {"given another's texels", [](Image& i, Image& o) { i = o; }},
        {"released", [](Image& i, Image&) { i.Release(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(image, other);
        // Both images are checked after every step, including the one that the step did not touch.
        EXPECT_EQ(KeptTexels(kept, image), TexelsOf(image));
        EXPECT_EQ(KeptTexels(kept, other), TexelsOf(other));
    }
    Image many;
    many.Create(17, 16, false);
    // Red is held at 255 from pixel 255 on, but green goes on from 127 to 135 there, so all 17 *
    // 16 = 272 texels differ.
    for (int i = 0; i < 17 * 16; ++i) many.SetPixel(i % 17, i / 17, i, i / 2, 0, 255);
    EXPECT_TRUE(kept.Of(many).indices.empty()) << "272 colours";
}

}  // namespace
