/*
 * Checks the camera's geometry from outside: an orbit of heading, pitch and distance gives the
 * eye, and world points then project to pixels and a depth. The helpers set viewport, target and
 * orbit, then pass points through Project. Expected values come from trigonometry, with pixel y
 * growing downwards and depth measured along the view direction.
 */
#include "engine/draw/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The default viewport is 512 by 768, so its centre, expected below, is (256, 384).
Camera OrbitCamera(Vector3 orbit, int left = 0, int top = 0, int right = 512, int bottom = 768) {
    Camera camera;
    camera.SetViewport(left, top, right, bottom);
    camera.SetTarget(Vector3(0.0f, 0.0f, 0.0f));
    camera.SetOrbit(orbit);
    return camera;
}

struct Projected {
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    bool inFront = false;
};

Projected ProjectPoint(const Camera& camera, Vector3 point) {
    Projected p;
    // Project fills x, y and depth even when it returns false; the near plane test reads them
    // then.
    p.inFront = camera.Project(point, p.x, p.y, p.depth);
    return p;
}

TEST(CameraTest, StartUpEyeStandsOnTheNegativeYSideSlightlyRaised) {
    const Camera camera = OrbitCamera({0.0f, 0.5f, 250.0f});
    EXPECT_NEAR(camera.Eye().x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.Eye().y, -250.0f, 0.01f);
    // The height is 250 * sin(0.5 degrees) = 2.18, so the second orbit value is a pitch in
    // degrees.
    EXPECT_NEAR(camera.Eye().z, 2.18f, 0.01f);
}

TEST(CameraTest, EyeFollowsTheOrbitFormula) {
    struct Case {
        Vector3 orbit;
        Vector3 eye;
    };
    // The cases fit eye = distance * (-sin h * cos p, -cos h * cos p, sin p), with heading h and
    // pitch p.
    const Case cases[] = {
        {{90.0f, 0.0f, 10.0f}, {-10.0f, 0.0f, 0.0f}},
        {{180.0f, 0.0f, 10.0f}, {0.0f, 10.0f, 0.0f}},
        {{0.0f, 90.0f, 10.0f}, {0.0f, 0.0f, 10.0f}},
        {{0.0f, -45.0f, 10.0f}, {0.0f, -7.0711f, -7.0711f}},
    };
    for (const Case& c : cases) {
        Camera camera;
        // A target off the origin shows that the orbit is added to it.
        camera.SetTarget(Vector3(1.0f, 2.0f, 3.0f));
        camera.SetOrbit(c.orbit);
        EXPECT_NEAR(camera.Eye().x, c.eye.x + 1.0f, 1e-3f);
        EXPECT_NEAR(camera.Eye().y, c.eye.y + 2.0f, 1e-3f);
        EXPECT_NEAR(camera.Eye().z, c.eye.z + 3.0f, 1e-3f);
    }
}

TEST(CameraTest, TargetProjectsToTheViewportCentre) {
    const Camera camera = OrbitCamera({0.0f, 0.5f, 250.0f});
    const Projected origin = ProjectPoint(camera, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(origin.inFront);
    EXPECT_NEAR(origin.x, 256.0f, 1e-3f);
    EXPECT_NEAR(origin.y, 384.0f, 1e-3f);
    EXPECT_NEAR(origin.depth, 250.0f, 1e-3f);
}

TEST(CameraTest, WorldXIsRightAndZIsUpOnScreen) {
    const Camera camera = OrbitCamera({0.0f, 0.5f, 250.0f});
    const Projected x = ProjectPoint(camera, {10.0f, 0.0f, 0.0f});
    const Projected z = ProjectPoint(camera, {0.0f, 0.0f, 10.0f});
    // The focal length is about 823.5 pixels, so 10 units at depth 250 move the point 32.9 pixels.
    EXPECT_GT(x.x, 256.0f + 30.0f);
    EXPECT_NEAR(x.y, 384.0f, 1.0f);
    EXPECT_LT(z.y, 384.0f - 30.0f);
    EXPECT_NEAR(z.x, 256.0f, 1e-3f);
}

TEST(CameraTest, FieldOfViewSpansTheViewportHeight) {
    const Camera camera = OrbitCamera({0.0f, 0.0f, 100.0f});
    // 25 degrees is half the vertical field of view; at distance 100 that reaches 46.6 units up or
    // down.
    const float halfHeight = 100.0f * std::tan(25.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(ProjectPoint(camera, {0.0f, 0.0f, halfHeight}).y, 0.0f, 1e-2f);
    EXPECT_NEAR(ProjectPoint(camera, {0.0f, 0.0f, -halfHeight}).y, 768.0f, 1e-2f);
    EXPECT_NEAR(camera.FocalLength(), 384.0f / std::tan(25.0f * 3.14159265f / 180.0f), 1e-2f);
}

// The readout panel's inset: the green axis points straight away from the viewer.
TEST(CameraTest, InsetAxisEndProjectsToTheInsetCentre) {
    const Camera camera = OrbitCamera({0.0f, 0.0f, 60.0f}, 412, 0, 512, 100);
    const Projected y = ProjectPoint(camera, {0.0f, 24.0f, 0.0f});
    // Compared exactly: a hair under 462 would make the truncation below give 456, not 457.
    EXPECT_EQ(y.x, 462.0f);
    EXPECT_EQ(y.y, 50.0f);
    EXPECT_EQ(static_cast<int>(y.x - 5.0f), 457);
    EXPECT_EQ(static_cast<int>(y.y - 5.0f), 45);
    const Projected x = ProjectPoint(camera, {24.0f, 0.0f, 0.0f});
    EXPECT_GT(x.x, 462.0f);
    EXPECT_EQ(x.y, 50.0f);
}

TEST(CameraTest, PointsBeforeTheNearPlaneAreReported) {
    const Camera camera = OrbitCamera({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(ProjectPoint(camera, {0.0f, -9.0f, 0.0f}).inFront);  // depth 1
    // Depth 0.5 is refused and depth 1 accepted, so the near plane lies between them.
    EXPECT_FALSE(ProjectPoint(camera, {0.0f, -9.5f, 0.0f}).inFront);
    const Projected behind = ProjectPoint(camera, {3.0f, -20.0f, 0.0f});
    EXPECT_FALSE(behind.inFront);
    EXPECT_NEAR(behind.depth, -10.0f, 1e-4f);
    EXPECT_TRUE(std::isfinite(behind.x) && std::isfinite(behind.y));
}

TEST(CameraTest, LookingStraightDownStaysDefined) {
    const Camera camera = OrbitCamera({30.0f, 90.0f, 50.0f});
    const Projected origin = ProjectPoint(camera, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(origin.x, 256.0f, 1e-3f);
    EXPECT_NEAR(origin.y, 384.0f, 1e-3f);
    EXPECT_NEAR(origin.depth, 50.0f, 1e-3f);
    const Vector3 view = camera.ToView({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(std::isfinite(view.x) && std::isfinite(view.y));
    // Here the view runs along the z axis, so a unit step along x keeps its full length on screen,
    // whatever the heading.
    EXPECT_NEAR(Vector3(view.x, view.y, 0.0f).Length(), 1.0f, 1e-4f);
}

}  // namespace
