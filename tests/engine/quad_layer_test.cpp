// Still quads drawn through a kept layer against the same quads drawn one by one: equal colour
// and depth, with other quads drawn before and after them (ties of equal depth included), on
// the paths where no layer may stand in, while the camera, the images and the quads change, and
// laid first in a scene onto depth it reset, however draw areas cut the layer.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/draw/camera.h"
#include "engine/draw/draw_recorder.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "engine/files/image.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;

Image SolidImage(Color color, bool alpha = false) {
    Image image;
    image.Create(4, 4, alpha);
    image.Fill(color.r, color.g, color.b, alpha ? 128 : 255);
    return image;
}

// A square facing a camera on the -y side, in the plane y = depthY.
QuadCall Square(const Image& image, float half, float depthY, float x = 0.0f, float z = 0.0f) {
    return {&image, {{x - half, depthY, z + half}, {x + half, depthY, z + half},
                     {x - half, depthY, z - half}, {x + half, depthY, z - half}}};
}

struct Scene {
    std::vector<QuadCall> before;
    std::vector<QuadCall> still;
    std::vector<QuadCall> after;
    bool inScene = true;
    bool ghostFirst = false;
    Vector3 orbit{0.0f, 0.0f, 100.0f};
};

constexpr PixelRect kWholeFrame{0, 0, kWidth, kHeight};

// Where a frame is drawn within draw areas: the one in force when the scene begins, where its
// depth is reset, and the one when the still quads come.
struct DrawAreas {
    PixelRect scene = kWholeFrame;
    PixelRect still = kWholeFrame;
};

void DrawScene(Renderer& draw, const Scene& scene, QuadLayer& layer, const DrawAreas& areas) {
    draw.SetDrawArea(areas.scene);
    draw.FillView({100, 100, 100});
    auto each = [&draw](const std::vector<QuadCall>& quads) {
        for (const QuadCall& q : quads) draw.DrawQuad(*q.image, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
    };
    if (scene.inScene) draw.BeginScene();
    each(scene.before);
    draw.SetDrawArea(areas.still);
    if (scene.ghostFirst) draw.SetGhost();
    draw.DrawStillQuads(scene.still, layer);
    each(scene.after);
    if (scene.inScene) draw.EndScene();
}

// `scene` drawn within the draw areas, after a whole frame of `earlier` when there is one, into
// one framebuffer: the depth the earlier frame wrote stays outside the areas the scene resets.
Framebuffer Drawn(const Scene& scene, QuadLayer& layer, bool caching, DrawRecorder* recorder = nullptr,
                  const Scene* earlier = nullptr, const DrawAreas& areas = {}) {
    Framebuffer frame(kWidth, kHeight);
    Camera camera;
    camera.SetViewport(10, 5, kWidth - 10, kHeight);
    camera.SetOrbit(scene.orbit);
    Renderer draw(frame, nullptr);
    draw.SetCamera(&camera);
    draw.SetCaching(caching);
    draw.SetRecorder(recorder);
    if (earlier != nullptr) DrawScene(draw, *earlier, layer, {});
    DrawScene(draw, scene, layer, areas);
    return frame;
}

// Where two frames first differ in colour or depth; empty when they do not.
std::string FirstDifference(const Framebuffer& a, const Framebuffer& b) {
    for (std::size_t i = 0; i < a.color.size(); ++i) {
        if (a.color[i] != b.color[i] || std::bit_cast<std::uint32_t>(a.depth[i]) != std::bit_cast<std::uint32_t>(b.depth[i])) {
            return "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")";
        }
    }
    return {};
}

std::string CachedAgainstFresh(const Scene& scene, QuadLayer& layer) {
    QuadLayer unused;
    return FirstDifference(Drawn(scene, layer, true), Drawn(scene, unused, false));
}

class QuadLayerTest : public testing::Test {
protected:
    Image red = SolidImage({255, 0, 0});
    Image green = SolidImage({0, 255, 0});
    Image blue = SolidImage({0, 0, 255});
    Image seeThrough = SolidImage({255, 255, 0}, true);

    // Overlapping squares with squares in front and behind drawn around them, and squares of
    // the very same corners, whose depths tie, before, within and after the still ones: the
    // first drawn keeps a tied pixel.
    Scene Crowded() const {
        Scene scene;
        scene.before = {Square(blue, 40, 20), Square(green, 6, -30, 10, 5), Square(green, 15, -10, -12, -8)};
        scene.still = {Square(red, 20, 0), Square(blue, 20, 0), Square(green, 12, 0, 8, 4),
                       Square(blue, 15, -10, -12, -8)};
        scene.after = {Square(red, 12, 0, 8, 4), Square(blue, 10, 0, -5, 5), Square(green, 5, -40, -20, 0)};
        return scene;
    }
};

TEST_F(QuadLayerTest, LaysWhatDrawingTheQuadsWouldHaveDrawn) {
    struct Case {
        const char* what;
        Scene scene;
    };
    Scene outside = Crowded();
    outside.inScene = false;
    Scene alpha = Crowded();
    alpha.still.push_back(Square(seeThrough, 30, -5));
    Scene ghost = Crowded();
    ghost.ghostFirst = true;
    Scene nearEye = Crowded();
    nearEye.still.push_back(Square(red, 60, -99.5f));  // reaches past the viewport, near the eye
    Scene behind = Crowded();
    behind.still = {Square(red, 20, -150)};  // behind the eye
    const Case cases[] = {{"in a scene", Crowded()}, {"outside a scene", outside}, {"an image with alpha", alpha},
                          {"the ghost effect set", ghost}, {"close to the eye", nearEye}, {"behind the eye", behind}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuadLayer layer;
        EXPECT_EQ(CachedAgainstFresh(c.scene, layer), "");
        EXPECT_EQ(CachedAgainstFresh(c.scene, layer), "") << "drawn again from the kept layer";
    }
}

TEST_F(QuadLayerTest, RecordsEveryQuadAsDrawQuadWould) {
    QuadLayer layer;
    DrawRecorder cached;
    DrawRecorder fresh;
    Drawn(Crowded(), layer, true, &cached);
    Drawn(Crowded(), layer, false, &fresh);
    ASSERT_EQ(cached.calls.size(), fresh.calls.size());
    for (std::size_t i = 0; i < fresh.calls.size(); ++i) {
        EXPECT_EQ(cached.calls[i].kind, fresh.calls[i].kind);
        EXPECT_EQ(cached.calls[i].image, fresh.calls[i].image);
        EXPECT_EQ(cached.calls[i].points[3], fresh.calls[i].points[3]);
        EXPECT_EQ(cached.calls[i].size, fresh.calls[i].size);
    }
}

// One layer kept over a run of frames in which each thing it depends on changes in turn.
TEST_F(QuadLayerTest, FollowsChangesOfCameraImagesAndQuads) {
    QuadLayer layer;
    Scene scene = Crowded();
    ASSERT_EQ(CachedAgainstFresh(scene, layer), "");
    scene.orbit = {15.0f, -10.0f, 90.0f};
    EXPECT_EQ(CachedAgainstFresh(scene, layer), "") << "camera turned";
    red.SetPixel(1, 1, 0, 0, 0, 255);
    EXPECT_EQ(CachedAgainstFresh(scene, layer), "") << "a texel changed";
    red.Fill(10, 20, 30, 255);
    EXPECT_EQ(CachedAgainstFresh(scene, layer), "") << "the image filled";
    scene.still[1].corners[0].x += 3.0f;
    EXPECT_EQ(CachedAgainstFresh(scene, layer), "") << "a corner moved";
    scene.still[0].image = &blue;
    EXPECT_EQ(CachedAgainstFresh(scene, layer), "") << "another image";
    scene.still.pop_back();
    EXPECT_EQ(CachedAgainstFresh(scene, layer), "") << "one quad fewer";
}

// The still quads first in a scene are laid onto depth that is known to be reset: they must
// come out as drawn one by one however the draw areas cut the layer, and where the depth is not
// reset after all (an area wider than the scene's, quads drawn before them) the layer compares.
TEST_F(QuadLayerTest, LaysOntoResetDepthAsDrawingWouldInEveryDrawArea) {
    Scene first = Crowded();
    first.before.push_back(Square(green, 60, -60));  // near, over the whole viewport
    Scene stillFirst = Crowded();
    stillFirst.before.clear();
    const PixelRect left{0, 0, kWidth / 2 + 3, kHeight};
    const PixelRect middle{40, 30, 83, 61};
    const PixelRect inLeft{40, 30, 60, 61};
    const PixelRect oneRow{0, 45, kWidth, 46};
    struct Case {
        const char* what;
        Scene scene;
        DrawAreas areas;
    };
    const Case cases[] = {
        {"first in the scene", stillFirst, {}},
        {"after other quads", Crowded(), {}},
        {"through the left half", stillFirst, {left, left}},
        {"through the middle", stillFirst, {middle, middle}},
        {"one row", stillFirst, {oneRow, oneRow}},
        {"a wider area than the scene reset", stillFirst, {inLeft, left}},
        {"a narrower area than the scene reset", stillFirst, {left, inLeft}},
        {"an area crossing the scene's", stillFirst, {left, middle}},
        {"after other quads, in the middle", Crowded(), {middle, middle}},
        {"outside the layer", stillFirst, {{0, 0, 12, 8}, {0, 0, 12, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuadLayer cached;
        QuadLayer unused;
        const Framebuffer fresh = Drawn(c.scene, unused, false, nullptr, &first, c.areas);
        EXPECT_EQ(FirstDifference(Drawn(c.scene, cached, true, nullptr, &first, c.areas), fresh), "");
        EXPECT_EQ(FirstDifference(Drawn(c.scene, cached, true, nullptr, &first, c.areas), fresh), "")
            << "drawn again from the kept layer";
    }
}

}  // namespace
