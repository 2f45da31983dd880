#pragma once

#include <array>
#include <cstddef>

// A small convex polygon held in place: clipping a triangle by five planes gives at most
// eight corners, so nothing is allocated.
template <class Vertex>
struct ClipPolygon {
    static constexpr std::size_t kCapacity = 12;
    std::array<Vertex, kCapacity> corners{};
    std::size_t count = 0;

    void Add(const Vertex& vertex) {
        if (count < kCapacity) corners[count++] = vertex;
    }
};

// Keeps the part of the polygon where distance(corner) >= 0 (Sutherland-Hodgman). New
// corners come from Interpolate(from, to, t), t running 0..1 from `from` to `to`.
template <class Vertex, class Distance, class Interpolate>
ClipPolygon<Vertex> ClipByPlane(const ClipPolygon<Vertex>& polygon, Distance distance,
                                Interpolate interpolate) {
    ClipPolygon<Vertex> kept;
    for (std::size_t i = 0; i < polygon.count; ++i) {
        const Vertex& from = polygon.corners[i];
        const Vertex& to = polygon.corners[(i + 1) % polygon.count];
        const float fromDistance = distance(from);
        const float toDistance = distance(to);
        if (fromDistance >= 0.0f) kept.Add(from);
        if ((fromDistance >= 0.0f) != (toDistance >= 0.0f)) {
            kept.Add(interpolate(from, to, fromDistance / (fromDistance - toDistance)));
        }
    }
    return kept;
}
