/*
 * Takes one view-space triangle to pixels: the triangle is cut at the near plane, its corners are
 * projected, the polygon is cut again to a wide band round the clip rectangle, and what remains is
 * rasterised as a fan in each area. A cut can add corners, so the steps hand on polygons rather
 * than triangles. The near cut has to come before projection, which divides by depth. ScreenBox
 * gathers the final corners and narrows the clip, so that areas the polygon cannot reach are
 * skipped.
 */
#include "engine/draw/view_triangle.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/clip_polygon.h"

namespace {

// Projected corners stay within this many pixels of the clip rectangle; farther ones are
// cut off in screen space, where the interpolated quantities are linear.
constexpr float kGuardBand = 8192.0f;

ViewVertex InterpolateView(const ViewVertex& from, const ViewVertex& to, float t) {
    return {from.position + (to.position - from.position) * t, from.u + (to.u - from.u) * t,
            from.v + (to.v - from.v) * t};
}

ScreenVertex InterpolateScreen(const ScreenVertex& from, const ScreenVertex& to, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(from.x, to.x), mix(from.y, to.y), mix(from.inverseDepth, to.inverseDepth),
            mix(from.uOverDepth, to.uOverDepth), mix(from.vOverDepth, to.vOverDepth)};
}

// Divides by z, so a corner must have been through ClipNear first. Across the screen 1/z, u/z and
// v/z change linearly while u and v do not, which is what lets InterpolateScreen mix them.
ScreenVertex Project(const Camera& camera, const ViewVertex& vertex) {
    ScreenVertex projected;
    camera.ViewToScreen(vertex.position, projected.x, projected.y);
    projected.inverseDepth = 1.0f / vertex.position.z;
    projected.uOverDepth = vertex.u * projected.inverseDepth;
    projected.vOverDepth = vertex.v * projected.inverseDepth;
    return projected;
}

// One corner before the plane leaves a quadrilateral, two leave a smaller triangle.
ClipPolygon<ViewVertex> ClipNear(const ViewVertex& a, const ViewVertex& b, const ViewVertex& c) {
    ClipPolygon<ViewVertex> polygon;
    polygon.Add(a);
    polygon.Add(b);
    polygon.Add(c);
    const bool crosses = std::min({a.position.z, b.position.z, c.position.z}) < Camera::kNearPlane;
    if (!crosses) return polygon;
    return ClipByPlane(
        polygon, [](const ViewVertex& v) { return v.position.z - Camera::kNearPlane; },
        InterpolateView);
}

ClipPolygon<ScreenVertex> ClipToGuardBand(const ClipPolygon<ScreenVertex>& polygon,
                                          const PixelRect& clip) {
    const float left = static_cast<float>(clip.left) - kGuardBand;
    const float right = static_cast<float>(clip.right) + kGuardBand;
    const float top = static_cast<float>(clip.top) - kGuardBand;
    const float bottom = static_cast<float>(clip.bottom) + kGuardBand;
    const auto outside = [&](const ScreenVertex& v) {
        return v.x < left || v.x > right || v.y < top || v.y > bottom;
    };
    // A NaN coordinate fails all four comparisons and so counts as inside; ScreenBox::Add is where
    // it gets noticed.
    if (std::none_of(polygon.corners.begin(), polygon.corners.begin() + polygon.count, outside)) {
        return polygon;
    }
    ClipPolygon<ScreenVertex> kept = polygon;
    kept = ClipByPlane(
        kept, [&](const ScreenVertex& v) { return v.x - left; }, InterpolateScreen);
    kept = ClipByPlane(
        kept, [&](const ScreenVertex& v) { return right - v.x; }, InterpolateScreen);
    kept = ClipByPlane(
        kept, [&](const ScreenVertex& v) { return v.y - top; }, InterpolateScreen);
    kept = ClipByPlane(
        kept, [&](const ScreenVertex& v) { return bottom - v.y; }, InterpolateScreen);
    return kept;
}

}  // namespace

void ScreenBox::Add(float x, float y) {
    constexpr float kFar = 1 << 24;
    // Negated so that NaN, for which both comparisons are false, also sets the flag. Once set it
    // stays set.
    if (!(std::fabs(x) < kFar && std::fabs(y) < kFar)) unbounded = true;
    left = any ? std::min(left, x) : x;
    top = any ? std::min(top, y) : y;
    right = any ? std::max(right, x) : x;
    bottom = any ? std::max(bottom, y) : y;
    any = true;
}

PixelRect ScreenBox::Pixels() const {
    // Tested first, since converting a huge or NaN float to int is undefined.
    if (unbounded) return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    if (!any) return {};
    // floor rather than a plain cast, which would round negative coordinates up. A box from 10.3
    // to 12.7 gives 9 and 14, which is pixels 9 to 13 with the far edge exclusive.
    const auto below = [](float v) { return static_cast<int>(std::floor(v)) - 1; };
    const auto beyond = [](float v) { return static_cast<int>(std::floor(v)) + 2; };
    return {below(left), below(top), beyond(right), beyond(bottom)};
}

PixelRect DrawViewTriangle(const RasterTarget& target, std::span<const PixelRect> areas, const Camera& camera,
                           const ViewVertex& a, const ViewVertex& b, const ViewVertex& c, const Paint& paint,
                           Facing facing) {
    if (target.clip.IsEmpty()) return {};
    const ClipPolygon<ViewVertex> inFront = ClipNear(a, b, c);
    if (inFront.count < 3) return {};
    ClipPolygon<ScreenVertex> projected;
    for (std::size_t i = 0; i < inFront.count; ++i) {
        projected.Add(Project(camera, inFront.corners[i]));
    }
    const ClipPolygon<ScreenVertex> onScreen = ClipToGuardBand(projected, target.clip);
    ScreenBox box;
    for (std::size_t i = 0; i < onScreen.count; ++i) box.Add(onScreen.corners[i].x, onScreen.corners[i].y);
    const PixelRect within = target.clip.Intersect(box.Pixels());
    // A convex polygon as a fan; its triangles wind as the whole does.
    PixelRect touched;
    RasterTarget inArea = target;
    for (const PixelRect& area : areas) {
        inArea.clip = within.Intersect(area);
        if (inArea.clip.IsEmpty()) continue;
        // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (std::size_t i = 2; i < onScreen.count; ++i) {
            touched = touched.Bound(RasterTriangle(inArea, onScreen.corners[0], onScreen.corners[i - 1],
                                                   onScreen.corners[i], paint, facing));
        }
    }
    return touched;
}
