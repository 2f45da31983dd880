#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/draw/camera.h"
#include "engine/draw/draw_recorder.h"
#include "engine/gamex.h"
#include "model/figure.h"
#include "model/segment.h"
#include "support/draw_capture.h"

namespace {

// Corners of each face in the order the quad takes them (image top-left, top-right,
// bottom-left, bottom-right); the third face is the front.
constexpr int kFaces[6][4] = {{2, 3, 0, 1}, {4, 5, 6, 7}, {0, 1, 4, 5}, {1, 3, 5, 7}, {3, 2, 7, 6}, {2, 0, 6, 4}};
constexpr int kFront = 2;
constexpr int kBack = 4;

// The start-up camera: the 3D view at the left of the window, the eye on the -y side.
class View3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera.SetViewport(0, 0, 512, 768);
        camera.SetTarget(Vector3(0, 0, 0));
        camera.SetOrbit(Vector3(0, 0.5f, 250));
        GameX.SetActiveCamera(&camera);
    }
    void TearDown() override { GameX.SetActiveCamera(nullptr); }

    void Render(const Segment* marker = nullptr) {
        Renderer& renderer = GameX.Draw();
        renderer.ResetViewRect();
        renderer.SetViewRect(0, 0, 512, 768);
        renderer.ClearView();
        renderer.BeginScene();
        figure.Draw();
        if (marker != nullptr) marker->Draw();
        renderer.EndScene();
        renderer.ResetViewRect();
    }

    // The world point that the quad's two triangles (p0 p1 p2 and p2 p1 p3) give to the
    // image position (s, t), both 0..1 from the top-left.
    static Vector3 PointOnQuad(const Vector3 (&box)[8], const int (&face)[4], float s, float t) {
        const Vector3 p0 = box[face[0]], p1 = box[face[1]], p2 = box[face[2]], p3 = box[face[3]];
        if (s + t <= 1.0f) return p0 + (p1 - p0) * s + (p2 - p0) * t;
        return p3 + (p2 - p3) * (1.0f - s) + (p1 - p3) * (1.0f - t);
    }

    std::uint32_t PixelAt(Vector3 world) const {
        float x = 0, y = 0, depth = 0;
        if (!camera.Project(world, x, y, depth)) return 0;
        return GameX.Frame().Pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }

    float ViewDepthOnScreenAt(Vector3 world) const {
        float x = 0, y = 0, depth = 0;
        camera.Project(world, x, y, depth);
        const Framebuffer& frame = GameX.Frame();
        const float inverse = frame.depth[static_cast<std::size_t>(std::floor(y)) * frame.width +
                                          static_cast<std::size_t>(std::floor(x))];
        return 1.0f / inverse;  // the depth plane holds 1 / view depth
    }

    // Whether the texels within 3 of (tx, ty) all have one colour, so that the nearest-texel
    // choice of the renderer cannot matter.
    static bool Uniform(const Image& image, int tx, int ty) {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                if (image.Texel(tx + dx, ty + dy) != image.Texel(tx, ty)) return false;
            }
        }
        return true;
    }

    // Of the image positions (on a grid) where `shown` differs from `other` and both are
    // plain there, the share whose pixel on screen has the colour of `shown`.
    double ShareShowing(const Image& shown, const Image& other, const Vector3 (&box)[8], const int (&face)[4]) const {
        int compared = 0;
        int matching = 0;
        for (int ty = 8; ty < 120; ty += 2) {
            for (int tx = 8; tx < 120; tx += 2) {
                if (!Uniform(shown, tx, ty) || !Uniform(other, tx, ty)) continue;
                if (shown.Texel(tx, ty) == other.Texel(tx, ty)) continue;
                const Vector3 world = PointOnQuad(box, face, (static_cast<float>(tx) + 0.5f) / 128.0f,
                                                    (static_cast<float>(ty) + 0.5f) / 128.0f);
                ++compared;
                if (PixelAt(world) == shown.Texel(tx, ty)) ++matching;
            }
        }
        EXPECT_GT(compared, 20) << "the two images hardly differ";
        return compared == 0 ? 0.0 : static_cast<double>(matching) / compared;
    }

    Camera camera;
    Figure figure;
};

TEST_F(View3dTest, DrawsSeventeenBoxesOfSixFacesWithTheHeadLast) {
    struct Expected {
        int box;
        const Image* sides;
        const Image* front;
    };
    const Expected order[] = {
        {0, &figure.greyImage, &figure.greyImage},   {1, &figure.greyImage, &figure.greyImage},
        {2, &figure.greyImage, &figure.greyImage},   {3, &figure.greyImage, &figure.greyImage},
        {4, &figure.blueImage, &figure.blueImage},   {5, &figure.blueImage, &figure.blueImage},
        {6, &figure.blueImage, &figure.blueImage},   {7, &figure.redImage, &figure.bigRedImage},
        {8, &figure.redImage, &figure.redImage},     {9, &figure.greyImage, &figure.greyImage},
        {11, &figure.redImage, &figure.redImage},    {12, &figure.redImage, &figure.redImage},
        {13, &figure.redImage, &figure.redImage},    {14, &figure.redImage, &figure.redImage},
        {15, &figure.greyImage, &figure.greyImage},  {16, &figure.greyImage, &figure.greyImage},
        {10, &figure.yellowImage, &figure.smileyImage},
    };
    DrawCapture capture;
    figure.Draw();
    const std::vector<DrawCall> quads = capture.Of(DrawCall::Kind::Quad);
    ASSERT_EQ(quads.size(), 102u);
    ASSERT_EQ(capture.Calls().size(), 102u);
    std::size_t q = 0;
    for (const Expected& e : order) {
        for (int face = 0; face < 6; ++face, ++q) {
            SCOPED_TRACE(::testing::Message() << "box " << e.box << " face " << face + 1);
            EXPECT_EQ(quads[q].image, face == kFront ? e.front : e.sides);
            for (int p = 0; p < 4; ++p) EXPECT_EQ(quads[q].points[p], figure.boxCorners[e.box][kFaces[face][p]]);
        }
    }
}

TEST_F(View3dTest, HeadFrownsOnlyWhileTheElbowAngleExceedsTheShoulderAngle) {
    struct Case {
        float elbowPhi;  // the lower arm's phi handed to PoseElbow
        bool frowning;
    };
    // PoseElbow turns phi into -phi - 1.570795; the shoulder at rest holds -1.570795.
    const Case cases[] = {{0.0f, false}, {-0.1f, true}, {0.1f, false}, {-1e-6f, true}};
    for (const Case& c : cases) {
        figure.ResetPose();
        figure.PoseElbow(c.elbowPhi, 0);
        DrawCapture capture;
        figure.DrawHead(figure.boxCorners[Figure::kHeadBox]);
        const std::vector<DrawCall> quads = capture.Of(DrawCall::Kind::Quad);
        ASSERT_EQ(quads.size(), 6u);
        EXPECT_EQ(quads[kFront].image, c.frowning ? &figure.notSmileyImage : &figure.smileyImage) << c.elbowPhi;
    }
}

TEST_F(View3dTest, FrontOfTorsoAndHeadShowTheirPicturesFromTheStartUpCamera) {
    Render();
    const auto& torso = figure.boxCorners[Figure::kTorsoBox];
    const auto& head = figure.boxCorners[Figure::kHeadBox];
    EXPECT_GT(ShareShowing(figure.bigRedImage, figure.redImage, torso, kFaces[kFront]), 0.9);
    EXPECT_GT(ShareShowing(figure.smileyImage, figure.notSmileyImage, head, kFaces[kFront]), 0.9);

    figure.PoseShoulder(0, 0);
    figure.PoseElbow(-0.3f, 0);
    Render();
    EXPECT_GT(ShareShowing(figure.notSmileyImage, figure.smileyImage, head, kFaces[kFront]), 0.9);
}

TEST_F(View3dTest, FromBehindTheBacksShowTheBoxImages) {
    camera.SetOrbit(Vector3(180, 0.5f, 250));
    Render();
    const auto& torso = figure.boxCorners[Figure::kTorsoBox];
    const auto& head = figure.boxCorners[Figure::kHeadBox];
    EXPECT_GT(ShareShowing(figure.redImage, figure.bigRedImage, torso, kFaces[kBack]), 0.9);
    EXPECT_GT(ShareShowing(figure.yellowImage, figure.smileyImage, head, kFaces[kBack]), 0.9);
}

// Boxes 1, 12, 14 and 16 are numbered in mirror image, so their faces wind the other way:
// what shows through their outline is the inside of their far faces.
TEST_F(View3dTest, MirroredBoxesShowTheInsideOfTheirFarFaces) {
    Render();
    struct Case {
        int box;
        bool mirrored;
    };
    const Case cases[] = {{0, false}, {1, true}, {3, false}, {12, true}, {14, true}, {16, true}, {8, false}};
    for (const Case& c : cases) {
        const auto& box = figure.boxCorners[c.box];
        const Vector3 frontCentre = PointOnQuad(box, kFaces[kFront], 0.5f, 0.5f);
        const float frontDepth = camera.ToView(frontCentre).z;
        const float seenDepth = ViewDepthOnScreenAt(frontCentre);
        if (c.mirrored) {
            EXPECT_GT(seenDepth, frontDepth + 4.0f) << "box " << c.box;
        } else {
            EXPECT_NEAR(seenDepth, frontDepth, 0.5f) << "box " << c.box;
        }
    }
}

TEST_F(View3dTest, SegmentMarkerIsAGreyLineToTheParentAndTheBall) {
    Segment root(Vector3(0, 0, 0), 0, nullptr);
    Segment child(Vector3(3, -4, 5), 30, &root);
    DrawCapture capture;
    child.Draw();
    const std::vector<DrawCall> lines = capture.Of(DrawCall::Kind::Line3D);
    const std::vector<DrawCall> balls = capture.Of(DrawCall::Kind::ImageAt);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(lines[0].color, (Color{150, 150, 150}));
    EXPECT_EQ(lines[0].points[0], child.position);
    EXPECT_EQ(lines[0].points[1], root.position);
    EXPECT_EQ(lines[0].size, 1.0f);
    EXPECT_EQ(balls[0].image, &child.ballImage);
    EXPECT_EQ(balls[0].points[0], child.position);
    EXPECT_EQ(balls[0].size, 5.0f);
}

// The root's ball lies at the origin, inside the body, where the torso and hips hide it.
TEST_F(View3dTest, RootBallIsHiddenInsideTheBody) {
    Segment root(Vector3(0, 0, 0), 0, nullptr);
    Render();
    const std::vector<std::uint32_t> withoutBall = GameX.Frame().color;
    Render(&root);
    EXPECT_EQ(GameX.Frame().color, withoutBall);
}

}  // namespace
