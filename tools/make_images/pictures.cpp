/*
 * Composes the figure's pictures from the shapes of Picture, in coordinates of a 128-pixel square
 * with y growing downwards. Both faces start from DrawFace and add their own features; order
 * matters, since later shapes cover earlier ones.
 */
#include "pictures.h"

#include "palette.h"

namespace {

constexpr int kSize = 128;
constexpr int kBorder = 3;
constexpr Rgb kCheekPink{255, 140, 160};
constexpr Rgb kTearBlue{90, 170, 255};
constexpr Rgb kRingWhite{255, 255, 255};
constexpr Rgb kDiamondGold{255, 200, 0};

// The parts both faces share: the skin, the frame and the eyes.
Picture DrawFace() {
    Picture face(kSize, kSize, kFaceYellow);
    face.Border(kBorder, kBlack);
    face.Ellipse(44, 46, 8, 12, kBlack);
    face.Ellipse(84, 46, 8, 12, kBlack);
    return face;
}

}  // namespace

Picture DrawSmiley() {
    Picture face = DrawFace();
    face.Ellipse(26, 78, 10, 7, kCheekPink);
    face.Ellipse(102, 78, 10, 7, kCheekPink);
    // Starts 14 below the ring's centre and keeps the arc down to its lowest point, 58 + 37 = 95.
    face.RingBand(64, 58, 30, 37, 72, 100, kBlack);
    return face;
}

Picture DrawNotSmiley() {
    Picture face = DrawFace();
    // Brows drawn together towards the nose.
    face.Quad({30, 54, 56, 32}, {26, 30, 24, 20}, kBlack);
    // The other brow mirrored, each x becoming 128 - x.
    face.Quad({98, 74, 72, 96}, {26, 30, 24, 20}, kBlack);
    // The ring's top is at 118 - 37 = 81, so this band keeps its upper arc.
    face.RingBand(64, 118, 30, 37, 81, 100, kBlack);
    face.Ellipse(88, 74, 6, 10, kTearBlue);
    return face;
}

Picture DrawBigRed() {
    Picture emblem(kSize, kSize, kEmblemRed);
    emblem.Border(kBorder, kBlack);
    // The band spans the full height, so the whole ring is painted.
    emblem.RingBand(64, 64, 38, 46, 0, kSize, kRingWhite);
    emblem.Quad({64, 92, 64, 36}, {26, 64, 102, 64}, kDiamondGold);
    emblem.Ellipse(64, 64, 9, 9, kEmblemRed);
    return emblem;
}
