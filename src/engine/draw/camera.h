#pragma once

#include "engine/draw/pixel_rect.h"
#include "engine/vector3.h"

using ViewportRect = PixelRect;

// An orbit camera, z up. The eye stands at
// target - distance * (sin yaw cos pitch, cos yaw cos pitch, -sin pitch), angles in degrees.
// Perspective projection through the viewport's centre with a fixed vertical field of view.
class Camera {
public:
    // 50 degrees shows the whole standing figure (z -95..80) in the 512 x 768 view from 250
    // units away, with room for the raised arm.
    static constexpr float kVerticalFovDegrees = 50.0f;
    static constexpr float kNearPlane = 1.0f;

    void SetViewport(int left, int top, int right, int bottom);
    void SetTarget(Vector3 target);
    void SetOrbit(Vector3 yawPitchDistance);

    ViewportRect Viewport() const { return viewport; }
    Vector3 Target() const { return target; }
    Vector3 Orbit() const { return orbit; }
    Vector3 Eye() const { return eye; }

    // World point to view space: x right, y up, z the depth along the line of sight.
    Vector3 ToView(Vector3 world) const;
    // Pixels per world unit at depth 1.
    float FocalLength() const;
    // Screen position in pixels and depth; false when the point lies before the near plane.
    bool Project(Vector3 world, float& screenX, float& screenY, float& depth) const;
    // Screen position of a view-space point (depth must be positive).
    void ViewToScreen(Vector3 view, float& screenX, float& screenY) const;

private:
    void UpdateEye();

    ViewportRect viewport{0, 0, 1280, 768};
    Vector3 target;
    Vector3 orbit{0.0f, 0.0f, 1.0f};
    Vector3 eye{0.0f, -1.0f, 0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 0.0f, 1.0f};
    Vector3 forward{0.0f, 1.0f, 0.0f};
};
