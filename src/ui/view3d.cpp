#include <vector>

#include "engine/color.h"
#include "engine/gamex.h"
#include "model/figure.h"
#include "model/segment.h"

namespace {

// Corner numbers of the six faces of a box, in the order the quad takes them: the image's
// top-left, top-right, bottom-left and bottom-right. Face index 2 is the front (-y side).
constexpr int kFaces[6][4] = {
    {2, 3, 0, 1},  // top
    {4, 5, 6, 7},  // bottom
    {0, 1, 4, 5},  // front
    {1, 3, 5, 7},  // xb side
    {3, 2, 7, 6},  // back
    {2, 0, 6, 4},  // xa side
};
constexpr int kFrontFace = 2;

// The figure's boxes in drawing order, each with its skin; the torso and the head have
// pictures on their fronts.
enum class Skin { Grey, Blue, Red, Torso, Head };
struct BoxSkin {
    int box;
    Skin skin;
};
constexpr BoxSkin kDrawOrder[Figure::kBoxCount] = {
    {0, Skin::Grey},  {1, Skin::Grey},  {2, Skin::Grey},  {3, Skin::Grey},
    {4, Skin::Blue},  {5, Skin::Blue},  {6, Skin::Blue},  {Figure::kTorsoBox, Skin::Torso},
    {8, Skin::Red},   {9, Skin::Grey},  {11, Skin::Red},  {12, Skin::Red},
    {13, Skin::Red},  {14, Skin::Red},  {15, Skin::Grey}, {16, Skin::Grey},
    {Figure::kHeadBox, Skin::Head},
};

constexpr Color kMarkerLineColor{150, 150, 150};
constexpr float kMarkerLineSize = 1.0f;
constexpr float kBallSize = 5.0f;

struct FaceImages {
    const Image& side;
    const Image& front;
};

// The face frowns while the elbow angle exceeds the shoulder angle.
FaceImages ImagesOf(const Figure& figure, Skin skin) {
    switch (skin) {
        case Skin::Grey: return {figure.greyImage, figure.greyImage};
        case Skin::Blue: return {figure.blueImage, figure.blueImage};
        case Skin::Red: return {figure.redImage, figure.redImage};
        case Skin::Torso: return {figure.redImage, figure.bigRedImage};
        case Skin::Head: break;
    }
    return {figure.yellowImage,
            figure.elbowPhi > figure.shoulderPhi ? figure.notSmileyImage : figure.smileyImage};
}

// Each of the six faces has the side image except the front.
QuadCall FaceQuad(FaceImages images, const Vector3 (&box)[8], int face) {
    const int(&c)[4] = kFaces[face];
    return {face == kFrontFace ? &images.front : &images.side, {box[c[0]], box[c[1]], box[c[2]], box[c[3]]}};
}

void AddFaces(std::vector<QuadCall>& quads, FaceImages images, const Vector3 (&box)[8]) {
    for (int face = 0; face < 6; ++face) quads.push_back(FaceQuad(images, box, face));
}

void DrawFaces(FaceImages images, const Vector3 (&box)[8]) {
    Renderer& renderer = GameX.Draw();
    for (int face = 0; face < 6; ++face) {
        const QuadCall q = FaceQuad(images, box, face);
        renderer.DrawQuad(*q.image, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
    }
}

bool IsPosed(int box) {
    return box == Figure::kUpperArmBox || box == Figure::kLowerArmBox || box == Figure::kHandBox;
}

}  // namespace

void Figure::DrawBox(const Image& image, const Vector3 (&box)[8]) const { DrawFaces({image, image}, box); }

void Figure::DrawTorso(const Vector3 (&box)[8]) const { DrawFaces(ImagesOf(*this, Skin::Torso), box); }

void Figure::DrawHead(const Vector3 (&box)[8]) const { DrawFaces(ImagesOf(*this, Skin::Head), box); }

// The posed boxes of the sensor arm are drawn as they come; the runs of boxes between them keep
// their rest geometry and are drawn through layers that last while the camera stands still.
void Figure::Draw() const {
    std::size_t run = 0;
    auto drawStill = [this, &run] {
        if (stillQuads.empty()) return;
        if (run == stillLayers.size()) stillLayers.emplace_back();
        GameX.Draw().DrawStillQuads(stillQuads, stillLayers[run++]);
        stillQuads.clear();
    };
    for (const BoxSkin& entry : kDrawOrder) {
        const FaceImages images = ImagesOf(*this, entry.skin);
        if (IsPosed(entry.box)) {
            drawStill();
            DrawFaces(images, boxCorners[entry.box]);
        } else {
            AddFaces(stillQuads, images, boxCorners[entry.box]);
        }
    }
    drawStill();
}

void Segment::Draw() const {
    Renderer& renderer = GameX.Draw();
    renderer.SetDrawSize(kMarkerLineSize);
    renderer.DrawLine3D(kMarkerLineColor, position, parent->position);
    renderer.SetDrawSize(kBallSize);
    renderer.DrawImageAt(ballImage, position);
}
