#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw/camera.h"
#include "engine/draw/pixel_rect.h"
#include "engine/vector3.h"

class Image;

// One textured quad as Renderer::DrawQuad takes it.
struct QuadCall {
    const Image* image = nullptr;
    Vector3 corners[4];
};

// What a run of opaque textured quads drew within a 3D scene, on its own: colour and depth over
// the rectangle the run reached, with depth 0 where it drew nothing. Laid into a scene, each
// pixel takes the layer's where the layer is strictly nearer, which is what drawing the quads
// there would have done. Kept while the quads, their images and the camera stay as they were.
class QuadLayer {
public:
    // Whether the layer holds what `quads` draw through `camera` clipped to `clip`.
    bool Holds(const std::vector<QuadCall>& quads, const Camera& camera, const PixelRect& clip) const;
    // Takes the run's key and the part of `color` and `depth` (planes of `stride` pixels a row)
    // within `area`.
    void Keep(const std::vector<QuadCall>& quads, const Camera& camera, const PixelRect& clip,
              const PixelRect& area, const std::uint32_t* color, const float* depth, int stride);
    // Lays the part of the layer inside `within` into planes of `stride` pixels a row. When
    // `depthCleared`, the planes' depth is to be infinitely far (0) all over the layer's part
    // inside `within`, written or not: the layer's pixels win wherever it drew and are copied
    // without comparing, and its depth is written all over that part.
    void LayInto(std::uint32_t* color, float* depth, int stride, const PixelRect& within, bool depthCleared) const;
    const PixelRect& Area() const { return area; }

private:
    struct KeyQuad {
        const Image* image;
        std::uint64_t stamp;
        Vector3 corners[4];
    };
    // Columns of a row, from the layer's left edge, drawn from `first` up to `end` in one
    // colour: the still quads' skins are mostly plain, so a row takes a few runs.
    struct Run {
        int first;
        int end;
        std::uint32_t colour;
    };
    static std::vector<KeyQuad> KeyOf(const std::vector<QuadCall>& quads);
    void FindRuns(const std::uint32_t* colorPlane, int stride);

    bool valid = false;
    std::vector<KeyQuad> key;
    Camera camera;
    PixelRect clip;
    PixelRect area;
    std::vector<float> depth;
    std::vector<Run> runs;
    std::vector<std::size_t> rowRuns;  // row y's runs: from rowRuns[y - area.top] up to the next row's
};
