// One frame of the program's drawing, in pieces and whole: the grey 3D view with a figure
// of 17 textured boxes (102 quads) seen from the start-up camera, the root marker, twelve
// strip charts of one-pixel lines, buttons and the see-through console panel, at 1280 x 768.
// Text is left out: the font is measured on its own. The goal for the whole frame is 2 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/draw/camera.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "engine/files/image.h"
#include "least_time.h"

namespace {

// An axis-aligned box as its centre and half its size along each axis: the first one below, with
// half {5, 9, 2.5}, measures 10 x 18 x 5.
struct Box {
    Vector3 centre;
    Vector3 half;
};

// Roughly the figure's rest geometry, standing from z = -95 to 80.
constexpr std::array<Box, 17> kBoxes = {{
    {{-7, -5, -92.5f}, {5, 9, 2.5f}},
    {{7, -5, -92.5f}, {5, 9, 2.5f}},
    {{-7, 0, -70}, {5, 4, 20}},
    {{7, 0, -70}, {5, 4, 20}},
    {{-7, 0, -30}, {5, 4, 20}},
    {{7, 0, -30}, {5, 4, 20}},
    {{0, 0, -5}, {12, 4, 5}},
    {{0, 0, 20}, {13.5f, 4, 20}},
    {{0, 0, 45}, {18, 4, 5}},
    {{0, 0, 52.5f}, {2, 2, 2.5f}},
    {{0, 0, 67.5f}, {8.5f, 4, 12.5f}},
    {{-21.5f, 0, 32.5f}, {3.5f, 4, 17.5f}},
    {{21.5f, 0, 32.5f}, {3.5f, 4, 17.5f}},
    {{-21.5f, 0, 2.5f}, {3.5f, 4, 12.5f}},
    {{21.5f, 0, 2.5f}, {3.5f, 4, 12.5f}},
    {{-21.5f, 0, -17.5f}, {3.5f, 7, 7.5f}},
    {{21.5f, 0, -17.5f}, {3.5f, 7, 7.5f}},
}};

// Corner c: bit 2 picks the lower end, bit 1 the back, bit 0 the +x side; faces list the
// image's top-left, top-right, bottom-left and bottom-right corners.
constexpr int kFaces[6][4] = {{2, 3, 0, 1}, {4, 5, 6, 7}, {0, 1, 4, 5},
                              {1, 3, 5, 7}, {3, 2, 7, 6}, {2, 0, 6, 4}};

// For example, corner 5 (binary 101) of the first box has bits 0 and 2 set and bit 1 clear: x = -7
// + 5 = -2, y = -5 - 9 = -14, z = -92.5 - 2.5 = -95.
Vector3 Corner(const Box& box, int c) {
    return {box.centre.x + ((c & 1) ? box.half.x : -box.half.x),
            box.centre.y + ((c & 2) ? box.half.y : -box.half.y),
            box.centre.z + ((c & 4) ? -box.half.z : box.half.z)};
}

Image BorderedImage(int r, int g, int b) {
    Image image;
    image.Create(128, 128, false);
    image.Fill(r, g, b, 255);
    for (int i = 0; i < 128; ++i) {
        image.SetPixel(i, 0, 0, 0, 0, 255);
        image.SetPixel(i, 127, 0, 0, 0, 255);
        image.SetPixel(0, i, 0, 0, 0, 255);
        image.SetPixel(127, i, 0, 0, 0, 255);
    }
    return image;
}

Image BallImage() {
    Image image;
    image.Create(128, 128, true);
    for (int x = 0; x < 128; ++x) {
        for (int y = 0; y < 128; ++y) {
            // The test is strict: (64, 0), exactly 64 from the centre, stays as Create left it,
            // while (64, 1) is painted.
            if ((x - 64) * (x - 64) + (y - 64) * (y - 64) < 64 * 64)
                image.SetPixel(x, y, x, y, x + y, 192 + y - x);
        }
    }
    return image;
}

// Member order matters here. The frame comes before the renderer that draws into it, and quads
// before the two lists copied out of it. The quads hold pointers to this object's own images and
// the renderer is handed a pointer to its camera, so a scene must stay where it was built and not
// be copied or moved.
class FrameScene {
public:
    FrameScene() : draw(frame, nullptr) {
        camera.SetViewport(0, 0, 512, 768);
        camera.SetTarget({0, 0, 0});
        camera.SetOrbit({0.0f, 0.5f, 250.0f});
        draw.SetCamera(&camera);
        // Samples run from -11 to 11. As 37 is 14 more than 23, each step goes up 14 or down 9
        // (-11, 3, -6, ...), so no segment of a curve is flat.
        for (int i = 0; i < 12 * 216; ++i) curve[i] = (i * 37) % 23 - 11;
    }

    void Background() {
        draw.ClearView();
        // The grey fill is held to the same 512 x 768 area as the camera's viewport; the charts
        // start at x = 512, just right of it. The rectangle is reset so that it does not stay set
        // for the drawing that follows.
        draw.SetViewRect(0, 0, 512, 768);
        draw.FillView({100, 100, 100});
        draw.ResetViewRect();
    }

    void Figure() {
        for (const QuadCall& q : quads) draw.DrawQuad(*q.image, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
        draw.DrawLine3D({150, 150, 150}, {0, 0, 0}, {0, 0, 0});
        draw.SetDrawSize(5.0f);
        draw.DrawImageAt(ball, {0, 0, 0});
    }

    // As the program draws its figure: the still boxes through one kept layer, the arm's three
    // boxes drawn as they come.
    void StillFigure() {
        // The layer is a member so that it outlives the call: a local one would start empty each
        // frame and nothing would be kept.
        draw.DrawStillQuads(stillQuads, layer);
        for (const QuadCall& q : armQuads) draw.DrawQuad(*q.image, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
    }

    // Three columns of 256 pixels by four rows of 192. Chart 11, the last, has left = 512 + 512 +
    // 10 = 1034 and middle = 576 + 95 = 671, so its axes span x 1034 to 1254 and y 591 to 751.
    void Graphs() {
        for (int g = 0; g < 12; ++g) {
            const int left = 512 + (g % 3) * 256 + 10;
            const int middle = (g / 3) * 192 + 95;
            draw.DrawLine({255, 255, 255}, left, middle + 80, left + 220, middle + 80);
            draw.DrawLine({255, 255, 255}, left, middle - 80, left, middle + 80);
            for (int i = 0; i < 214; ++i) {
                // Each chart has its own 216 samples; the last segment reads samples[214], still
                // inside them.
                const int* samples = curve + g * 216;
                draw.DrawLine({0, 255, 0}, left + i, middle + samples[i], left + i + 1,
                              middle + samples[i + 1]);
            }
        }
    }

    void Panels() {
        for (int b = 0; b < 4; ++b) {
            draw.FillRect({255, 255, 255}, 10 + 100 * b, 718, 100 + 100 * b, 758);
            // One pixel smaller on each side, which leaves the white rectangle showing as a
            // border.
            draw.FillRect({60, 60, 60}, 11 + 100 * b, 719, 99 + 100 * b, 757);
        }
        for (int i = 0; i < 51; ++i)
            draw.FillRect({200, 50, 50}, 520 + 14 * i, 4, 530 + 14 * i, 14);
        // Set after the opaque rectangles, so within this call only the panel follows it. The
        // panel reaches over the four buttons, which must therefore be drawn before it.
        draw.SetGhost();
        draw.FillRect({185, 223, 251}, 10, 10, 502, 758);
    }

    // The background goes down before the scene opens, and the rest follows from back to front,
    // the panels last because they lie over the view.
    void WholeFrame() {
        Background();
        draw.BeginScene();
        Figure();
        Graphs();
        Panels();
        draw.EndScene();
    }

    Framebuffer frame;
    Renderer draw;

private:
    Camera camera;
    Image grey = BorderedImage(150, 150, 150);
    Image red = BorderedImage(255, 0, 0);
    Image blue = BorderedImage(0, 0, 255);
    Image yellow = BorderedImage(250, 250, 0);
    Image ball = BallImage();
    int curve[12 * 216];
    std::vector<QuadCall> quads = FigureQuads();
    std::vector<QuadCall> stillQuads{quads.begin(), quads.begin() + 11 * 6};
    std::vector<QuadCall> armQuads{quads.begin() + 11 * 6, quads.begin() + 14 * 6};
    QuadLayer layer;

    std::vector<QuadCall> FigureQuads() const {
        std::vector<QuadCall> all;
        for (std::size_t b = 0; b < kBoxes.size(); ++b) {
            // Boxes 0 to 3 are grey, 4 to 6 blue, 10 yellow and the others red. Six faces are
            // added per box in order, so box b owns quads 6 * b to 6 * b + 5, which the slices
            // above rely on.
            const Image& image = b < 4 ? grey : b < 7 ? blue : b == 10 ? yellow : red;
            for (const auto& face : kFaces) {
                all.push_back({&image, {Corner(kBoxes[b], face[0]), Corner(kBoxes[b], face[1]),
                                        Corner(kBoxes[b], face[2]), Corner(kBoxes[b], face[3])}});
            }
        }
        return all;
    }
};

// The part is a template argument, so one body serves several benchmarks. The scene is built
// outside the timed loop, and a part that does not clear draws over the pixels of the iteration
// before.
template <void (FrameScene::*kPart)()>
void BM_Part(benchmark::State& state) {
    FrameScene scene;
    for (auto _ : state) {
        (scene.*kPart)();
        benchmark::DoNotOptimize(scene.frame.color.data());
        benchmark::ClobberMemory();
    }
}

void BM_FigureInScene(benchmark::State& state) {
    FrameScene scene;
    for (auto _ : state) {
        // Figure() opens no scene itself, so this benchmark does it around the call instead of
        // going through BM_Part.
        scene.draw.BeginScene();
        scene.Figure();
        scene.draw.EndScene();
        benchmark::DoNotOptimize(scene.frame.color.data());
        benchmark::ClobberMemory();
    }
}

// The steady live figure: the kept layer laid and the arm drawn over a grey view.
void BM_StillFigureInScene(benchmark::State& state) {
    // One scene for all iterations, so the layer filled in an earlier one is there for the next.
    FrameScene scene;
    for (auto _ : state) {
        scene.Background();
        scene.draw.BeginScene();
        scene.StillFigure();
        scene.draw.EndScene();
        benchmark::DoNotOptimize(scene.frame.color.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Part<&FrameScene::WholeFrame>)->Name("WholeFrame")->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);
BENCHMARK(BM_Part<&FrameScene::Background>)
    ->Name("ClearAndGreyView")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);
BENCHMARK(BM_FigureInScene)->Name("FigureWithDepthClear")->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);
BENCHMARK(BM_StillFigureInScene)->Name("LayeredFigureOverBackground")->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);
// Twelve charts of 214 curve segments and 2 axes make 2592 lines.
BENCHMARK(BM_Part<&FrameScene::Graphs>)->Name("GraphLines2600")->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);
// Eight rectangles for the buttons, 51 small squares and the panel make the 60.
BENCHMARK(BM_Part<&FrameScene::Panels>)
    ->Name("Rectangles60WithGhostConsole")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);

}  // namespace
