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

// The figure's boxes in drawing order, each with its skin; the torso and the head, which
// have pictures on their fronts, are drawn by their own operations.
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

// The six faces, all with the side image except the front.
void DrawFaces(const Image& side, const Image& front, const Vector3 (&box)[8]) {
    Renderer& renderer = GameX.Draw();
    for (int face = 0; face < 6; ++face) {
        const int(&c)[4] = kFaces[face];
        renderer.DrawQuad(face == kFrontFace ? front : side, box[c[0]], box[c[1]], box[c[2]], box[c[3]]);
    }
}

}  // namespace

void Figure::DrawBox(const Image& image, const Vector3 (&box)[8]) const {
    DrawFaces(image, image, box);
}

void Figure::DrawTorso(const Vector3 (&box)[8]) const {
    DrawFaces(redImage, bigRedImage, box);
}

// The face frowns while the elbow angle exceeds the shoulder angle.
void Figure::DrawHead(const Vector3 (&box)[8]) const {
    DrawFaces(yellowImage, elbowPhi > shoulderPhi ? notSmileyImage : smileyImage, box);
}

void Figure::Draw() const {
    for (const BoxSkin& entry : kDrawOrder) {
        const Vector3 (&box)[8] = boxCorners[entry.box];
        switch (entry.skin) {
            case Skin::Grey: DrawBox(greyImage, box); break;
            case Skin::Blue: DrawBox(blueImage, box); break;
            case Skin::Red: DrawBox(redImage, box); break;
            case Skin::Torso: DrawTorso(box); break;
            case Skin::Head: DrawHead(box); break;
        }
    }
}

void Segment::Draw() const {
    Renderer& renderer = GameX.Draw();
    renderer.SetDrawSize(kMarkerLineSize);
    renderer.DrawLine3D(kMarkerLineColor, position, parent->position);
    renderer.SetDrawSize(kBallSize);
    renderer.DrawImageAt(ballImage, position);
}
