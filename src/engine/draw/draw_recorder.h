#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/vector3.h"

class Image;

// A log of the drawing calls a renderer received, for tests that check what was drawn
// where without reading pixels.
struct DrawCall {
    enum class Kind { ClearView, SetViewRect, ResetViewRect, FillView, BeginScene, EndScene,
                      Line, FillRect, Text, Quad, Line3D, ImageAt, DrawSize, Ghost };
    Kind kind;
    Color color;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // 2D coordinates or rectangle
    std::string text;
    Vector3 points[4];
    const Image* image = nullptr;
    float size = 0.0f;   // the draw size in effect for the call
    bool ghost = false;  // the ghost effect was set for the call
};

struct DrawRecorder {
    std::vector<DrawCall> calls;
    // The calls of one kind, in order.
    std::vector<DrawCall> Of(DrawCall::Kind kind) const;
    // The text calls whose text equals the argument.
    std::vector<DrawCall> Texts(const std::string& text) const;
};
