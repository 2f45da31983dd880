#include "model/figure.h"

namespace {

constexpr int kSkinSize = 128;

// One box of the rest geometry: the height and x pair of each end and the y pair.
struct BoxShape {
    float z0, xa0, xb0;
    float z1, xa1, xb1;
    float ya, yb;
};

// Boxes 1, 12, 14 and 16 list the outer x first, so they are numbered in mirror image of
// the others.
constexpr BoxShape kRestBoxes[Figure::kBoxCount] = {
    {-90, -12, -2, -95, -12, -2, -14, 4},   // 0 foot, -x side
    {-90, 12, 2, -95, 12, 2, -14, 4},       // 1 foot, +x side
    {-50, -12, -2, -90, -12, -2, -4, 4},    // 2 lower leg, -x side
    {-50, 2, 12, -90, 2, 12, -4, 4},        // 3 lower leg, +x side
    {-10, -12, -2, -50, -12, -2, -4, 4},    // 4 upper leg, -x side
    {-10, 2, 12, -50, 2, 12, -4, 4},        // 5 upper leg, +x side
    {0, -12, 12, -10, -12, 12, -4, 4},      // 6 hips
    {40, -15, 15, 0, -12, 12, -4, 4},       // 7 torso
    {50, -18, 18, 40, -18, 18, -4, 4},      // 8 shoulders
    {55, -2, 2, 50, -2, 2, -2, 2},          // 9 neck
    {80, -10, 10, 55, -7, 7, -4, 4},        // 10 head
    {50, -25, -18, 15, -25, -18, -4, 4},    // 11 upper arm, -x side (sensor arm)
    {50, 25, 18, 15, 25, 18, -4, 4},        // 12 upper arm, +x side
    {15, -25, -18, -10, -25, -18, -4, 4},   // 13 lower arm, -x side (sensor arm)
    {15, 25, 18, -10, 25, 18, -4, 4},       // 14 lower arm, +x side
    {-10, -25, -18, -25, -24, -18, -7, 7},  // 15 hand, -x side (sensor arm)
    {-10, 25, 18, -25, 24, 18, -7, 7},      // 16 hand, +x side
};

Vector3 Corner(const BoxShape& box, int c) {
    const bool upper = (c & 4) == 0;
    const bool second = (c & 1) != 0;
    const float x = upper ? (second ? box.xb0 : box.xa0) : (second ? box.xb1 : box.xa1);
    const float y = (c & 2) != 0 ? box.yb : box.ya;
    return {x, y, upper ? box.z0 : box.z1};
}

// A plain colour with a one-pixel black border.
void PaintSkin(Image& image, int r, int g, int b) {
    image.Create(kSkinSize, kSkinSize, false);
    image.Fill(r, g, b, 255);
    for (int i = 0; i < kSkinSize; ++i) {
        image.SetPixel(i, 0, 0, 0, 0, 255);
        image.SetPixel(i, kSkinSize - 1, 0, 0, 0, 255);
        image.SetPixel(0, i, 0, 0, 0, 255);
        image.SetPixel(kSkinSize - 1, i, 0, 0, 0, 255);
    }
}

}  // namespace

Figure::Figure() : Figure(Unseen{}) {
    PaintSkin(greyImage, 150, 150, 150);
    PaintSkin(redImage, 255, 0, 0);
    PaintSkin(blueImage, 0, 0, 255);
    PaintSkin(yellowImage, 250, 250, 0);
    // A missing picture leaves the engine's placeholder on its face; nothing else depends
    // on it.
    smileyImage.Load("Images\\Smiley.bmp");
    notSmileyImage.Load("Images\\NotSmiley.bmp");
    bigRedImage.Load("Images\\BigRed.bmp");
}

Figure::Figure(Unseen) {
    BuildRestGeometry();
    ResetPose();
}

Vector3 Figure::EndCentre(const Vector3 (&box)[kCornerCount]) {
    return (box[0] + box[1] + box[2] + box[3]) / 4.0f;
}

void Figure::BuildRestGeometry() {
    for (int k = 0; k < kBoxCount; ++k) {
        for (int c = 0; c < kCornerCount; ++c) boxCorners[k][c] = restCorners[k][c] = Corner(kRestBoxes[k], c);
    }
    restElbowPoint = EndCentre(restCorners[kLowerArmBox]);
    restWristPoint = EndCentre(restCorners[kHandBox]);
}
