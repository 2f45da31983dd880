/*
 * Keeps an eye in orbit around a target and projects world points onto the viewport. Changing the
 * target or the orbit rebuilds the eye and its axes at once, so the const queries only read them;
 * Project passes a point through ToView and then ViewToScreen.
 */
#include "engine/draw/camera.h"

#include <numbers>

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

}  // namespace

void Camera::SetViewport(int left, int top, int rightEdge, int bottom) {
    viewport = {left, top, rightEdge, bottom};
}

void Camera::SetTarget(Vector3 newTarget) {
    target = newTarget;
    UpdateEye();
}

void Camera::SetOrbit(Vector3 yawPitchDistance) {
    orbit = yawPitchDistance;
    UpdateEye();
}

// The basis comes from the angles rather than from a cross product with the world's up, so
// it stays defined looking straight up or down and turns over smoothly past the poles.
void Camera::UpdateEye() {
    const float yaw = orbit.x * kDegreesToRadians;
    const float pitch = orbit.y * kDegreesToRadians;
    const float cosPitch = FCos(pitch);
    // Yaw 0 and pitch 0 look along +y, so distance 250 puts the eye 250 below the target in y.
    // Positive pitch raises the eye and looks down.
    forward = Vector3(FSin(yaw) * cosPitch, FCos(yaw) * cosPitch, -FSin(pitch));
    eye = target - forward * orbit.z;
    right = Vector3(FCos(yaw), -FSin(yaw), 0.0f);
    up = Cross(right, forward);
}

Vector3 Camera::ToView(Vector3 world) const {
    const Vector3 offset = world - eye;
    return {Dot(offset, right), Dot(offset, up), Dot(offset, forward)};
}

float Camera::FocalLength() const {
    // Dividing by 360 rather than 180 halves the angle: 50 degrees gives tan 25, about 0.466, and
    // a 768 pixel height a focal length near 823.
    static const float halfFovTangent =
        static_cast<float>(std::tan(double{kVerticalFovDegrees} * std::numbers::pi / 360.0));
    return static_cast<float>(viewport.bottom - viewport.top) * 0.5f / halfFovTangent;
}

bool Camera::Project(Vector3 world, float& screenX, float& screenY, float& depth) const {
    const Vector3 view = ToView(world);
    depth = view.z;
    // Avoids dividing by a depth of zero or less; depths between 0 and kNearPlane still get their
    // true position, though the result is false.
    if (view.z > 0.0f) {
        ViewToScreen(view, screenX, screenY);
    } else {
        screenX = static_cast<float>(viewport.left + viewport.right) * 0.5f;
        screenY = static_cast<float>(viewport.top + viewport.bottom) * 0.5f;
    }
    return view.z >= kNearPlane;
}

void Camera::ViewToScreen(Vector3 view, float& screenX, float& screenY) const {
    const float scale = FocalLength() / view.z;
    screenX = static_cast<float>(viewport.left + viewport.right) * 0.5f + view.x * scale;
    screenY = static_cast<float>(viewport.top + viewport.bottom) * 0.5f - view.y * scale;
}
