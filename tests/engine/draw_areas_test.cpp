// Every drawing call made while the renderer is held to a few rectangles that do not overlap:
// inside them its pixels are those of the same call drawn everywhere, outside them the frame
// keeps what it held, with the ghost effect asked for and not (a pixel blended twice would show).
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/camera.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/quad_layer.h"
#include "engine/draw/renderer.h"
#include "engine/files/image.h"
#include "engine/text/text_panel.h"
#include "support/loaded_font.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr Color kColour{40, 220, 90};

// Touching each other, crossing what the calls draw, one reaching off the frame, one empty.
const std::vector<PixelRect> kAreas = {{0, 0, 50, 40},      {50, 0, 51, 120},   {60, 30, 110, 70}, {110, 30, 130, 70},
                                       {120, 80, 400, 400}, {70, 90, 70, 100}, {-50, 100, 30, 200}};

// Varied pixels, so that a blend shows against every neighbour.
void PaintBackground(Framebuffer& frame) {
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            frame.color[static_cast<std::size_t>(y) * frame.width + x] =
                0xFF000000u | static_cast<std::uint32_t>((x * 7 + y * 13) * 2654435761u >> 8);
        }
    }
}

Image SolidImage(Color color, int alpha) {
    Image image;
    image.Create(4, 4, alpha < 255);
    image.Fill(color.r, color.g, color.b, alpha);
    return image;
}

const Image& Red() {
    static const Image image = SolidImage({255, 0, 0}, 255);
    return image;
}

const Image& Blue() {
    static const Image image = SolidImage({0, 0, 255}, 255);
    return image;
}

const Image& HalfSeen() {
    static const Image image = SolidImage({250, 250, 0}, 128);
    return image;
}

// A square facing the camera, which looks along +y at the origin, in the plane y = depthY.
QuadCall Square(const Image& image, float halfSide, float depthY, float centreX) {
    return {&image,
            {{centreX - halfSide, depthY, halfSide},
             {centreX + halfSide, depthY, halfSide},
             {centreX - halfSide, depthY, -halfSide},
             {centreX + halfSide, depthY, -halfSide}}};
}

void DrawSquare(Renderer& draw, const QuadCall& q) {
    draw.DrawQuad(*q.image, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
}

struct Drawing {
    Renderer& draw;
    QuadLayer& layer;
    TextPanelCache& panelCache;
};

struct Case {
    const char* what;
    std::function<void(Drawing&)> draw;
    std::function<void(Drawing&)> before = nullptr;  // drawn everywhere first, when set
};

void DrawPanel(Drawing& d) {
    const std::vector<std::string_view> lines = {"first line, wider than", "", "WWWW ____ jjjj", "last"};
    d.draw.DrawTextPanel({{8, 12, 140, 100}, {185, 223, 251}, {255, 255, 255}, 14, 18, 17}, lines, d.panelCache);
}

const Case kCases[] = {
    {"clear view", [](Drawing& d) { d.draw.SetViewRect(20, 10, 140, 100); d.draw.ClearView(); }},
    {"fill view", [](Drawing& d) { d.draw.SetViewRect(20, 10, 140, 100); d.draw.FillView(kColour); }},
    {"line", [](Drawing& d) { d.draw.DrawLine(kColour, 3, 115, 150, 2); }},
    // Flat, steep and ending on the rows where the areas begin and end.
    {"line strip",
     [](Drawing& d) {
         constexpr std::int32_t kRows[] = {29, 30, 30, 31, 69, 70, 70, 79, 80, 80, 100, 99, 5, 119, 39, 40};
         std::vector<std::int32_t> rows;
         for (int i = 0; i < 150; ++i) rows.push_back(kRows[i % std::size(kRows)]);
         d.draw.DrawLineStrip(kColour, 5, rows);
     }},
    {"rectangle", [](Drawing& d) { d.draw.FillRect(kColour, 10, 20, 150, 110); }},
    {"text", [](Drawing& d) { d.draw.DrawText(20, 28, "WWWW gjq |||", kColour); }},
    {"text panel", DrawPanel},
    {"text panel, caching off", [](Drawing& d) { d.draw.SetCaching(false); DrawPanel(d); }},
    {"quad outside a scene", [](Drawing& d) { DrawSquare(d.draw, Square(Red(), 30.0f, 0.0f, -5.0f)); }},
    {"half-seen quad in a scene",
     [](Drawing& d) {
         d.draw.BeginScene();
         DrawSquare(d.draw, Square(HalfSeen(), 30.0f, 0.0f, -5.0f));
         d.draw.EndScene();
     }},
    // The far square shows only where the scene's start forgot the near one's depth.
    {"scene start resets depth",
     [](Drawing& d) {
         d.draw.BeginScene();
         DrawSquare(d.draw, Square(Blue(), 40.0f, 30.0f, 0.0f));
         d.draw.EndScene();
     },
     [](Drawing& d) {
         d.draw.BeginScene();
         DrawSquare(d.draw, Square(Red(), 20.0f, -20.0f, 0.0f));
         d.draw.EndScene();
     }},
    {"still quads laid from a layer",
     [](Drawing& d) {
         d.draw.BeginScene();
         d.draw.DrawStillQuads({Square(Red(), 15.0f, 0.0f, -20.0f), Square(Blue(), 25.0f, 10.0f, 10.0f)}, d.layer);
         d.draw.EndScene();
     }},
    {"3D line",
     [](Drawing& d) {
         d.draw.SetDrawSize(3.0f);
         d.draw.DrawLine3D(kColour, {-40.0f, 0.0f, -30.0f}, {40.0f, 0.0f, 25.0f});
     }},
    {"image at a point",
     [](Drawing& d) {
         d.draw.SetDrawSize(50.0f);
         d.draw.DrawImageAt(HalfSeen(), {5.0f, 0.0f, 5.0f});
     }},
};

// The frame after the case, drawn within `areas` or, when null, everywhere.
Framebuffer Drawn(const Case& c, bool ghost, const std::vector<PixelRect>* areas) {
    Framebuffer frame(kWidth, kHeight);
    PaintBackground(frame);
    Renderer draw(frame, &LoadedFont());
    Camera camera;
    camera.SetViewport(0, 0, kWidth, kHeight);
    camera.SetOrbit({0.0f, 0.0f, 100.0f});
    draw.SetCamera(&camera);
    QuadLayer layer;
    TextPanelCache panelCache;
    Drawing drawing{draw, layer, panelCache};
    if (c.before) c.before(drawing);
    if (areas != nullptr) draw.SetDrawAreas(*areas);
    if (ghost) draw.SetGhost();
    c.draw(drawing);
    return frame;
}

bool InAnArea(int x, int y) {
    for (const PixelRect& area : kAreas) {
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) return true;
    }
    return false;
}

TEST(DrawAreas, EachCallDrawsWithinTheAreasAsItDrawsEverywhereAndLeavesTheRestAlone) {
    const std::vector<PixelRect> none;
    for (const Case& c : kCases) {
        for (const bool ghost : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ghost ? ", ghost" : ""));
            const Framebuffer before = Drawn(c, ghost, &none);
            const Framebuffer whole = Drawn(c, ghost, nullptr);
            const Framebuffer inAreas = Drawn(c, ghost, &kAreas);
            bool changedInside = false;
            bool changedOutside = false;
            std::string wrong;
            for (int y = 0; y < kHeight && wrong.empty(); ++y) {
                for (int x = 0; x < kWidth && wrong.empty(); ++x) {
                    const bool inside = InAnArea(x, y);
                    const bool changed = whole.Pixel(x, y) != before.Pixel(x, y);
                    (inside ? changedInside : changedOutside) |= changed;
                    if (inAreas.Pixel(x, y) != (inside ? whole : before).Pixel(x, y)) {
                        wrong = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                                (inside ? "inside" : "outside");
                    }
                }
            }
            EXPECT_EQ(wrong, "");
            EXPECT_TRUE(changedInside && changedOutside) << "the call does not reach both in and out of the areas";
        }
    }
}

}  // namespace
