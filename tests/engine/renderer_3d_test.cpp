/*
 * Draws textured quads, camera-facing images and 3D lines through a camera into a 200 by 150 frame
 * and checks the resulting pixels. Most tests look at a few pixels whose place follows from the
 * camera's distance and focal length; the texturing and near-plane tests compare the frame with a
 * separate ray cast done in doubles. Depth only counts between BeginScene and EndScene, so tests
 * of what hides what draw inside a scene. The camera is shared by pointer, so moving it affects
 * later draws without setting it again. A draw size applies to the next image or line and then
 * returns to 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "engine/draw/camera.h"
#include "engine/draw/draw_recorder.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "engine/files/image.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr std::uint32_t kBlackPixel = 0xFF000000u;

Image SolidImage(Color color) {
    Image image;
    image.Create(2, 2, false);
    image.Fill(color.r, color.g, color.b, 255);
    return image;
}

// 8 x 8 texels, each with its own colour: red and green give its column and row.
Image CodedImage() {
    Image image;
    image.Create(8, 8, false);
    for (int y = 0; y < 8; ++y) {
        // The largest value, 7 * 32 = 224, still fits a byte, so the 64 texels keep distinct
        // colours.
        for (int x = 0; x < 8; ++x) image.SetPixel(x, y, x * 32, y * 32, 200, 255);
    }
    return image;
}

// Four corners p0..p3 (top-left, top-right, bottom-left, bottom-right of the image).
struct Quad {
    // The renderer splits these into the triangles p0 p1 p2 and p2 p1 p3, sharing the diagonal
    // from p1 to p2.
    Vector3 p[4];
};

// A square facing a camera on the -y side, in the plane y = depthY.
Quad FacingSquare(float halfSide, float depthY, float centreX = 0.0f, float centreZ = 0.0f) {
    // Larger z is higher on screen, so p0, p1, p2 run clockwise seen from -y, the side that gets
    // drawn.
    return {{{centreX - halfSide, depthY, centreZ + halfSide},
             {centreX + halfSide, depthY, centreZ + halfSide},
             {centreX - halfSide, depthY, centreZ - halfSide},
             {centreX + halfSide, depthY, centreZ - halfSide}}};
}

// With the starting orbit the eye is at (0, -100, 0) looking along +y, and the origin lands at the
// frame's centre, (100, 75). One unit at that distance is about 1.61 pixels.
class Renderer3DTest : public ::testing::Test {
protected:
    Renderer3DTest() {
        // Runs after all members are built, so the camera may be declared below the renderer that
        // receives its address.
        SetOrbit({0.0f, 0.0f, 100.0f});
        draw.SetCamera(&camera);
    }
    void SetOrbit(Vector3 orbit) {
        camera.SetViewport(0, 0, kWidth, kHeight);
        camera.SetTarget({0.0f, 0.0f, 0.0f});
        camera.SetOrbit(orbit);
    }
    void Draw(const Image& image, const Quad& q) {
        draw.DrawQuad(image, q.p[0], q.p[1], q.p[2], q.p[3]);
    }
    Color At(int x, int y) const { return frame.ColorAt(x, y); }
    int PaintedCount() const {
        int count = 0;
        for (std::uint32_t pixel : frame.color) count += pixel != kBlackPixel ? 1 : 0;
        return count;
    }
    // The pixel where a world point lands.
    std::pair<int, int> PixelOf(Vector3 world) const {
        // Takes the floor because pixel x covers the range from x up to x + 1. The point must lie
        // in front of the eye for the result to mean anything.
        float x = 0.0f, y = 0.0f, depth = 0.0f;
        camera.Project(world, x, y, depth);
        return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
    }

    Framebuffer frame{kWidth, kHeight};
    Renderer draw{frame, nullptr};
    Camera camera;
    const Image red = SolidImage({255, 0, 0});
    const Image blue = SolidImage({0, 0, 255});
};

TEST_F(Renderer3DTest, QuadIsDrawnOnlyWhenClockwiseOnScreen) {
    const Quad front = FacingSquare(10.0f, 0.0f);
    Draw(red, front);
    EXPECT_EQ(At(100, 75), (Color{255, 0, 0}));
    draw.ClearView();
    // The same square handed over mirrored (top-right first) winds counter-clockwise.
    draw.DrawQuad(red, front.p[1], front.p[0], front.p[3], front.p[2]);
    EXPECT_EQ(PaintedCount(), 0);
    // And from behind the original is not seen either.
    SetOrbit({180.0f, 0.0f, 100.0f});
    Draw(red, front);
    EXPECT_EQ(PaintedCount(), 0);
}

TEST_F(Renderer3DTest, EachTriangleOfAQuadFacesOnItsOwn) {
    // p3 folded across the p1-p2 diagonal: the second triangle turns its back.
    const Quad q = FacingSquare(10.0f, 0.0f);
    // The diagonal from p1 to p2 passes through pixel (100, 75), where x + y = 175. The first
    // probe adds up to 165 and lies on the p0 side; the second adds up to 187 and lies on the
    // other.
    draw.DrawQuad(red, q.p[0], q.p[1], q.p[2], Vector3(-20.0f, 0.0f, 20.0f));
    EXPECT_EQ(At(95, 70), (Color{255, 0, 0}));  // inside p0 p1 p2
    EXPECT_EQ(At(106, 81), (Color{0, 0, 0}));   // where p2 p1 p3 would have been
}

TEST_F(Renderer3DTest, NearerSurfaceWinsWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        draw.ClearView();
        draw.BeginScene();
        if (nearFirst) Draw(red, FacingSquare(5.0f, 0.0f));
        Draw(blue, FacingSquare(20.0f, 30.0f));
        if (!nearFirst) Draw(red, FacingSquare(5.0f, 0.0f));
        draw.EndScene();
        // Red reaches about 8 pixels from the centre and blue, at distance 130, about 25. So row
        // 75 is covered by both, and row 95, 20 below the centre, by blue alone.
        EXPECT_EQ(At(100, 75), (Color{255, 0, 0}));
        EXPECT_EQ(At(100, 95), (Color{0, 0, 255}));
    }
}

TEST_F(Renderer3DTest, BeginSceneForgetsTheEarlierScene) {
    draw.BeginScene();
    Draw(red, FacingSquare(5.0f, 0.0f));
    draw.EndScene();
    draw.BeginScene();
    Draw(blue, FacingSquare(20.0f, 30.0f));
    draw.EndScene();
    // Blue is farther than the red of the first scene, so it shows only if that scene's depth is
    // gone.
    EXPECT_EQ(At(100, 75), (Color{0, 0, 255}));
}

TEST_F(Renderer3DTest, ASceneResetsDepthEvenWhenItDrawsNothingIn3D) {
    draw.BeginScene();
    Draw(red, FacingSquare(20.0f, 0.0f));
    draw.EndScene();
    // Makes sure the first scene left depth behind; otherwise the final check would pass without a
    // reset. An entry of 0 is one with nothing drawn there, and ssize gives a signed count to
    // match std::count.
    ASSERT_NE(std::count(frame.depth.begin(), frame.depth.end(), 0.0f), std::ssize(frame.depth));
    draw.BeginScene();
    // A flat rectangle writes no depth, so nothing in this scene but its start can touch the old
    // values.
    draw.FillRect({0, 255, 0}, 0, 0, 10, 10);
    draw.EndScene();
    EXPECT_EQ(std::count(frame.depth.begin(), frame.depth.end(), 0.0f), std::ssize(frame.depth));
}

// Depth is remembered as a few areas: small squares far apart, more of them than there are
// areas. A far square drawn after them shows wherever the depth was cleared (by a new scene,
// or a clear of the left half) and nowhere a near square still stands.
TEST_F(Renderer3DTest, ClearsForgetDepthWhereverTheyReach) {
    // At about 1.61 pixels per unit these columns land near x = 45 and x = 155, well inside the
    // left and right halves.
    const float xs[] = {-34.0f, 34.0f};
    const float zs[] = {-22.0f, 0.0f, 22.0f};
    auto nearSquares = [&] {
        for (float x : xs) {
            for (float z : zs) Draw(red, FacingSquare(2.0f, 0.0f, x, z));
        }
        Draw(red, FacingSquare(6.0f, 0.0f, 0.0f, -36.0f));  // across the middle
    };
    auto expectAt = [&](float x, Color colour, const char* what) {
        for (float z : zs) {
            // The near squares' centres in the plane y = 0; the blue square behind covers these
            // pixels too.
            const auto [px, py] = PixelOf({x, 0.0f, z});
            EXPECT_EQ(At(px, py), colour) << what << ", z " << z;
        }
    };
    draw.BeginScene();
    nearSquares();
    draw.EndScene();
    draw.BeginScene();
    // At distance 130 this reaches about 74 pixels from the centre each way, enough to lie behind
    // all seven near squares.
    Draw(blue, FacingSquare(60.0f, 30.0f));
    draw.EndScene();
    expectAt(xs[0], {0, 0, 255}, "left after a new scene");
    expectAt(xs[1], {0, 0, 255}, "right after a new scene");

    draw.BeginScene();
    nearSquares();
    draw.SetViewRect(0, 0, kWidth / 2, kHeight);
    // Within a scene, a clear wipes depth as well as colour, but only inside the view rectangle,
    // here columns 0 to 99.
    draw.ClearView();
    // Without this the blue square would be clipped to the left half and the right-hand checks
    // would prove nothing.
    draw.ResetViewRect();
    Draw(blue, FacingSquare(60.0f, 30.0f));
    draw.EndScene();
    expectAt(xs[0], {0, 0, 255}, "left, cleared");
    expectAt(xs[1], {255, 0, 0}, "right, not cleared");
    // The middle square spans the clear's edge at column 100: x = -4 lands about 6 pixels left of
    // it and x = 4 about 6 right.
    const auto [leftX, leftY] = PixelOf({-4.0f, 0.0f, -36.0f});
    const auto [rightX, rightY] = PixelOf({4.0f, 0.0f, -36.0f});
    EXPECT_EQ(At(leftX, leftY), (Color{0, 0, 255})) << "the cleared half of the middle square";
    EXPECT_EQ(At(rightX, rightY), (Color{255, 0, 0})) << "its other half";
}

TEST_F(Renderer3DTest, OutsideASceneLaterCallsPaintOver) {
    Draw(red, FacingSquare(5.0f, 0.0f));
    Draw(blue, FacingSquare(20.0f, 30.0f));
    // With no scene open there is no depth test, so the farther blue square replaces the nearer
    // red one.
    EXPECT_EQ(At(100, 75), (Color{0, 0, 255}));
}

TEST_F(Renderer3DTest, ClippedToViewportAndViewRect) {
    camera.SetViewport(50, 40, 150, 110);
    draw.SetViewRect(0, 0, 120, kHeight);
    // Large enough to cover the whole frame, so only the clipping decides the outline.
    Draw(red, FacingSquare(1000.0f, 0.0f));
    std::set<std::pair<int, int>> painted;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (frame.Pixel(x, y) != kBlackPixel) painted.insert({x, y});
        }
    }
    // The viewport and the view rectangle overlap in columns 50 to 119 and rows 40 to 109, 70 of
    // each.
    EXPECT_EQ(painted.size(), 70u * 70u);
    // Pairs sort by x and then y, so the first is the top of the leftmost column and the last the
    // bottom of the rightmost.
    EXPECT_EQ(*painted.begin(), std::make_pair(50, 40));
    EXPECT_EQ(*painted.rbegin(), std::make_pair(119, 109));
}

// Shared edges belong to one triangle only: half-blended twice would show as 192.
TEST_F(Renderer3DTest, NeighbouringTrianglesNeverPaintAPixelTwice) {
    const Image white = SolidImage({255, 255, 255});
    SetOrbit({20.0f, 15.0f, 100.0f});
    // Two quads meeting at x = 0 with identical corners there, which gives three shared edges:
    // that one and the diagonal of each quad.
    const Quad halves[2] = {
        {{{-20.0f, 0.0f, 20.0f},
          {0.0f, 0.0f, 20.0f},
          {-20.0f, 0.0f, -20.0f},
          {0.0f, 0.0f, -20.0f}}},
        {{{0.0f, 0.0f, 20.0f}, {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -20.0f}, {20.0f, 0.0f, -20.0f}}}};
    for (const Quad& half : halves) {
        // Set again for each quad, since one draw call uses it up. Both triangles of that quad are
        // blended: white over black gives 127.5, so 128.
        draw.SetGhost();
        Draw(white, half);
    }
    int painted = 0;
    for (int y = 0; y < kHeight; ++y) {
        int firstX = -1, lastX = -1, count = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Color c = At(x, y);
            if (c == Color{}) continue;
            ASSERT_EQ(c, (Color{128, 128, 128})) << "at " << x << ", " << y;
            if (firstX < 0) firstX = x;
            lastX = x;
            ++count;
        }
        if (count > 0) {
            // The shape is convex, so a row's painted pixels must be unbroken. A pixel that
            // neither neighbour claims would show up here.
            EXPECT_EQ(count, lastX - firstX + 1) << "gap in row " << y;
        }
        painted += count;
    }
    // Keeps the test from passing on an empty or nearly empty frame.
    EXPECT_GT(painted, 2000);
}

// What the quad shows at a pixel's centre, worked out by casting the ray through it: the
// reference for texturing and clipping. A parallelogram quad maps the image affinely.
struct RayHit {
    bool covered = false;
    bool nearBoundary = false;  // too close to an edge or texel border to judge
    std::uint32_t texel = 0;
};

// Only p0, p1 and p2 are read, so p3 must equal p1 + p2 - p0. The quad must not be seen exactly
// edge-on, since the determinant divided by below would then be 0.
RayHit CastRay(const Camera& camera, const Quad& quad, const Image& image, int px, int py) {
    const ViewportRect vp = camera.Viewport();
    const double focal = camera.FocalLength();
    // The ray in view space through the pixel's centre, hence the 0.5. Rows grow downwards while
    // view y grows upwards, hence the minus. With a z of 1, the distance t along the ray is the
    // view depth itself.
    const double dir[3] = {(px + 0.5 - (vp.left + vp.right) * 0.5) / focal,
                           -(py + 0.5 - (vp.top + vp.bottom) * 0.5) / focal, 1.0};
    const Vector3 q0 = camera.ToView(quad.p[0]);
    const Vector3 e1 = camera.ToView(quad.p[1]) - q0;
    const Vector3 e2 = camera.ToView(quad.p[2]) - q0;
    // u e1 + v e2 - t dir = -q0, by Cramer's rule.
    const double m[3][3] = {{e1.x, e2.x, -dir[0]}, {e1.y, e2.y, -dir[1]}, {e1.z, e2.z, -dir[2]}};
    const double rhs[3] = {-q0.x, -q0.y, -q0.z};
    auto det = [](const double(&a)[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double whole = det(m);
    double solved[3];
    for (int column = 0; column < 3; ++column) {
        double replaced[3][3];
        for (int r = 0; r < 3; ++r) {
            // Cramer's rule: unknown number column is the determinant with that column replaced by
            // the right-hand side, divided by the whole determinant.
            for (int c = 0; c < 3; ++c) replaced[r][c] = c == column ? rhs[r] : m[r][c];
        }
        solved[column] = det(replaced) / whole;
    }
    // Scaled from 0..1 across the quad to texels, so 5.5 in an 8-texel image is the middle of
    // column 5.
    const double u = solved[0] * image.Width();
    const double v = solved[1] * image.Height();
    const double depth = solved[2];
    RayHit hit;
    constexpr double kSlack = 0.02;  // texels
    auto nearInteger = [](double a) { return std::abs(a - std::round(a)) < kSlack; };
    // The quad's own edges fall on whole texel numbers, 0 and the image size, so this one test
    // covers them as well as the borders between texels.
    hit.nearBoundary =
        nearInteger(u) || nearInteger(v) || std::abs(depth - Camera::kNearPlane) < 1e-3;
    hit.covered = depth >= Camera::kNearPlane && u >= 0.0 && v >= 0.0 && u < image.Width() &&
                  v < image.Height();
    // Read only when covered: u and v are then within the image, and cutting off the fraction
    // gives a valid texel index.
    if (hit.covered) hit.texel = image.Texel(static_cast<int>(u), static_cast<int>(v));
    return hit;
}

// Compares every pixel of the frame with the ray cast, uncovered ones included, which must still
// be black. So the quad has to be the only thing drawn.
void ExpectMatchesRayCast(const Framebuffer& frame, const Camera& camera, const Quad& quad,
                          const Image& image, int minimumCovered) {
    int covered = 0;
    int mismatches = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const RayHit hit = CastRay(camera, quad, image, x, y);
            // Rounding may put such a pixel on either side, so it counts neither as covered nor as
            // a mismatch.
            if (hit.nearBoundary) continue;
            const std::uint32_t expected = hit.covered ? (hit.texel | 0xFF000000u) : kBlackPixel;
            covered += hit.covered ? 1 : 0;
            if (frame.Pixel(x, y) == expected) continue;
            // Reports the first five in detail and only counts the rest, so a wrong mapping
            // doesn't flood the log.
            if (++mismatches <= 5) {
                ADD_FAILURE() << "pixel " << x << ", " << y << ": got " << std::hex
                              << frame.Pixel(x, y) << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Without a minimum, a quad that missed the screen would match an empty frame and pass.
    EXPECT_GE(covered, minimumCovered);
}

TEST_F(Renderer3DTest, TexturingIsPerspectiveCorrect) {
    const Image coded = CodedImage();
    // A floor from 10 to 400 units ahead: an affine mapping would be far off.
    const Quad floor{{{-40.0f, 300.0f, -20.0f},
                      {40.0f, 300.0f, -20.0f},
                      {-40.0f, -90.0f, -20.0f},
                      {40.0f, -90.0f, -20.0f}}};
    draw.BeginScene();
    Draw(coded, floor);
    draw.EndScene();
    ExpectMatchesRayCast(frame, camera, floor, coded, 5000);
}

TEST_F(Renderer3DTest, KnownTexelLandsAtItsPixel) {
    const Image coded = CodedImage();
    const Quad floor{{{-40.0f, 300.0f, -20.0f},
                      {40.0f, 300.0f, -20.0f},
                      {-40.0f, -90.0f, -20.0f},
                      {40.0f, -90.0f, -20.0f}}};
    Draw(coded, floor);
    // The centre of texel (5, 6): 5.5/8 across, 6.5/8 of the way from the far edge.
    const Vector3 point(-40.0f + 80.0f * 5.5f / 8.0f, 300.0f - 390.0f * 6.5f / 8.0f, -20.0f);
    const auto [x, y] = PixelOf(point);
    // Column 5 and row 6 as CodedImage codes them: 5 * 32 = 160 and 6 * 32 = 192.
    EXPECT_EQ(At(x, y), (Color{160, 192, 200}));
}

TEST_F(Renderer3DTest, QuadCrossingTheNearPlaneDrawsItsVisiblePart) {
    const Image coded = CodedImage();
    // Reaches from 200 units behind the eye to 300 ahead, and far to the sides, so both
    // the near plane and the screen-space guard band cut it.
    const Quad floor{{{-100.0f, 200.0f, -5.0f},
                      {100.0f, 200.0f, -5.0f},
                      {-100.0f, -300.0f, -5.0f},
                      {100.0f, -300.0f, -5.0f}}};
    Draw(coded, floor);
    ExpectMatchesRayCast(frame, camera, floor, coded, 5000);
}

TEST_F(Renderer3DTest, QuadWhollyBehindTheEyeDrawsNothing) {
    // The eye is at y = -100, so this square lies 50 units behind it.
    const Quad behind = FacingSquare(50.0f, -150.0f);
    Draw(red, behind);
    // The opposite winding as well, so that facing away cannot be what hides the square.
    draw.DrawQuad(red, behind.p[1], behind.p[0], behind.p[3], behind.p[2]);
    // A corner exactly at the eye.
    draw.DrawQuad(red, camera.Eye(), behind.p[1], behind.p[2], behind.p[3]);
    EXPECT_EQ(PaintedCount(), 0);
}

// p1 and p2 belong to both triangles of a quad.
TEST_F(Renderer3DTest, NonFiniteCornersDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Quad q = FacingSquare(10.0f, 0.0f);
    draw.BeginScene();
    draw.DrawQuad(red, q.p[0], {nan, 0.0f, 0.0f}, q.p[2], q.p[3]);
    draw.DrawQuad(red, q.p[0], q.p[1], {inf, 0.0f, inf}, q.p[3]);
    // The colour is nearly black but not equal to it, so even one painted pixel would be counted.
    draw.DrawLine3D({1, 2, 3}, {0.0f, 0.0f, 0.0f}, {nan, nan, nan});
    draw.SetDrawSize(inf);
    draw.DrawImageAt(red, {0.0f, 0.0f, 0.0f});
    // The infinite size went to the image before, so this one has the size 1 and tests the
    // position alone.
    draw.DrawImageAt(red, {0.0f, -inf, 0.0f});
    draw.EndScene();
    EXPECT_EQ(PaintedCount(), 0);
}

TEST_F(Renderer3DTest, PlaceholderDrawsItsChecker) {
    const Image missing;
    Draw(missing, FacingSquare(20.0f, 0.0f));
    // The square is 40 units wide and starts at x = -20, so this point is 1 unit in from the left
    // and top; the next one is 11 units in.
    const auto [x, y] = PixelOf({-19.0f, 0.0f, 19.0f});
    EXPECT_EQ(At(x, y), (Color{255, 0, 255}));
    const auto [bx, by] = PixelOf({-9.0f, 0.0f, 19.0f});  // texel 4: the next square
    EXPECT_EQ(At(bx, by), (Color{0, 0, 0}));
}

// Adds an image whose four texels differ in colour and alpha, drawn over a grey ground so that
// blending shows in every channel.
class ImageAtTest : public Renderer3DTest {
protected:
    ImageAtTest() {
        ball.Create(2, 2, true);
        ball.SetPixel(0, 0, 255, 0, 0, 255);
        // Fully transparent but bright green, so it would stand out if alpha were ignored.
        ball.SetPixel(1, 0, 0, 255, 0, 0);
        ball.SetPixel(0, 1, 0, 0, 255, 128);
        ball.SetPixel(1, 1, 255, 255, 255, 255);
        draw.FillRect({100, 100, 100}, 0, 0, kWidth, kHeight);
    }
    Image ball;
};

TEST_F(ImageAtTest, SquareOfTheDrawSizeBlendsByAlpha) {
    draw.SetDrawSize(20.0f);
    draw.DrawImageAt(ball, {0.0f, 0.0f, 0.0f});
    // A quarter of the side, which is the middle of a texel: about 161 * 5 / 100, cut to 8 pixels.
    const int quarter = static_cast<int>(camera.FocalLength() * 5.0f / 100.0f);  // 5 units
    EXPECT_EQ(At(100 - quarter, 75 - quarter), (Color{255, 0, 0}));
    EXPECT_EQ(At(100 + quarter, 75 - quarter), (Color{100, 100, 100}));  // alpha 0: untouched
    // Alpha 128 of 255 over grey: 100 * 127 / 255 is 49.8, so 50, and blue adds 128 to that,
    // 177.8, so 178.
    EXPECT_EQ(At(100 - quarter, 75 + quarter), (Color{50, 50, 178}));
    EXPECT_EQ(At(100 + quarter, 75 + quarter), (Color{255, 255, 255}));
    // Side 20 units: 10 units from the centre is the edge.
    const int half = static_cast<int>(camera.FocalLength() * 10.0f / 100.0f);
    // The edge lies about 16.1 pixels from the centre, near x = 83.9. Column 82 is outside it and
    // column 85 inside.
    EXPECT_EQ(At(100 - half - 2, 75 - quarter), (Color{100, 100, 100}));
    EXPECT_EQ(At(100 - half + 1, 75 - quarter), (Color{255, 0, 0}));
}

TEST_F(ImageAtTest, DrawSizeFallsBackToOneAfterTheCall) {
    draw.SetDrawSize(20.0f);
    draw.DrawImageAt(ball, {0.0f, 0.0f, 0.0f});
    // Paints the large image over, so only the second one is counted below.
    draw.FillRect({100, 100, 100}, 0, 0, kWidth, kHeight);
    draw.DrawImageAt(ball, {0.0f, 0.0f, 0.0f});  // 1 unit: about 1.6 pixels
    int changed = 0;
    for (std::uint32_t pixel : frame.color)
        changed += pixel != Color{100, 100, 100}.Packed() ? 1 : 0;
    // A width of 1.6 pixels touches one or two pixel centres each way, so at most 2 * 2 change.
    EXPECT_GE(changed, 1);
    EXPECT_LE(changed, 4);
}

TEST_F(ImageAtTest, TransparentTexelsLeaveDepthAlone) {
    draw.BeginScene();
    draw.SetDrawSize(20.0f);
    draw.DrawImageAt(ball, {0.0f, 0.0f, 0.0f});
    Draw(blue, FacingSquare(30.0f, 20.0f));  // farther, drawn after
    draw.EndScene();
    const int quarter = static_cast<int>(camera.FocalLength() * 5.0f / 100.0f);
    EXPECT_EQ(At(100 - quarter, 75 - quarter), (Color{255, 0, 0}));
    // Had the transparent quarter written its nearer depth, the blue quad would be rejected here
    // and grey would remain.
    EXPECT_EQ(At(100 + quarter, 75 - quarter), (Color{0, 0, 255}));
}

TEST_F(ImageAtTest, HiddenBehindANearerQuad) {
    draw.BeginScene();
    Draw(blue, FacingSquare(30.0f, -20.0f));
    draw.SetDrawSize(20.0f);
    draw.DrawImageAt(ball, {0.0f, 0.0f, 0.0f});
    draw.EndScene();
    // Lies in the image's opaque red quarter, so red would show here without the depth test.
    EXPECT_EQ(At(90, 70), (Color{0, 0, 255}));
}

class Line3DTest : public Renderer3DTest {
protected:
    // The painted rows of the screen's middle column.
    std::pair<int, int> PaintedRows() const {
        // Stays (-1, -1) when the column is empty. Only the outer rows are returned, so a gap
        // between them goes unnoticed.
        int first = -1, last = -1;
        for (int y = 0; y < kHeight; ++y) {
            if (frame.Pixel(100, y) == kBlackPixel) continue;
            if (first < 0) first = y;
            last = y;
        }
        return {first, last};
    }
};

TEST_F(Line3DTest, StripReachesTheDrawSizeToEachSide) {
    // At 100 units a unit is about 1.61 pixels; the line's centre lies at y = 75.0.
    const Color green{0, 255, 0};
    draw.DrawLine3D(green, {-30.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    // The strip runs from 75 - 1.61 = 73.39 to 76.61, which holds the pixel centres 73.5 to 76.5,
    // so rows 73 to 76.
    EXPECT_EQ(PaintedRows(), std::make_pair(73, 76));
    EXPECT_EQ(At(100, 75), green);
    draw.ClearView();
    draw.SetDrawSize(3.0f);
    // Drawn with its ends swapped: a line shows whichever way it runs. Size 3 reaches 4.83 pixels,
    // from 70.17 to 79.83, so rows 70 to 79.
    draw.DrawLine3D(green, {30.0f, 0.0f, 0.0f}, {-30.0f, 0.0f, 0.0f});
    EXPECT_EQ(PaintedRows(), std::make_pair(70, 79));
    draw.ClearView();
    // The size was not set again, so the line is back to the rows of size 1.
    draw.DrawLine3D(green, {-30.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    EXPECT_EQ(PaintedRows(), std::make_pair(73, 76));
}

TEST_F(Line3DTest, ZeroLengthAndEndOnLinesDrawNothing) {
    draw.SetDrawSize(5.0f);
    // With both ends equal there is no direction to widen the strip across.
    draw.DrawLine3D({150, 150, 150}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    draw.DrawLine3D({150, 150, 150}, {0.0f, 0.0f, 0.0f},
                    {0.0f, 24.0f, 0.0f});  // along the sight line
    EXPECT_EQ(PaintedCount(), 0);
}

TEST_F(Line3DTest, DepthTestedAgainstTheScene) {
    draw.BeginScene();
    Draw(blue, FacingSquare(10.0f, -10.0f));
    draw.DrawLine3D({0, 255, 0}, {-30.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f});
    draw.EndScene();
    EXPECT_EQ(At(100, 75), (Color{0, 0, 255}));
    // The blue square, 90 units away, ends about 18 pixels from the centre, while the line begins
    // near x = 52, so here the line is in the open.
    EXPECT_EQ(At(60, 75), (Color{0, 255, 0}));
}

TEST_F(Renderer3DTest, WithoutACameraNothingIsDrawnButCallsAreLogged) {
    DrawRecorder recorder;
    draw.SetRecorder(&recorder);
    // Undoes the fixture's camera; the recorder must still get the calls with their arguments.
    draw.SetCamera(nullptr);
    const Quad q = FacingSquare(10.0f, 0.0f);
    Draw(red, q);
    draw.DrawLine3D({1, 2, 3}, q.p[0], q.p[3]);
    draw.SetDrawSize(5.0f);
    draw.DrawImageAt(red, q.p[1]);
    EXPECT_EQ(PaintedCount(), 0);
    const auto quads = recorder.Of(DrawCall::Kind::Quad);
    ASSERT_EQ(quads.size(), 1u);
    // Compares addresses: the log refers to the very image that was passed in.
    EXPECT_EQ(quads[0].image, &red);
    EXPECT_EQ(quads[0].points[2], q.p[2]);
    const auto lines = recorder.Of(DrawCall::Kind::Line3D);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[1], q.p[3]);
    // No size was set before the line, so it logs the default of 1; the 5 set afterwards goes to
    // the image.
    EXPECT_EQ(lines[0].size, 1.0f);
    const auto images = recorder.Of(DrawCall::Kind::ImageAt);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size, 5.0f);
    EXPECT_EQ(images[0].points[0], q.p[1]);
}

}  // namespace
