#pragma once

#include <vector>

#include "engine/draw/quad_layer.h"
#include "engine/files/image.h"
#include "engine/vector3.h"

// The seventeen-box figure of the 3D view. Boxes 11, 13 and 15 (upper arm, lower arm and
// hand on the -x side) are the sensor arm, posed every frame; every other box keeps its
// rest geometry. Box corners: bit 2 picks the height (z0, z1), bit 1 y (ya, yb), bit 0 x
// from the pair of that height (xa, xb); corners 0, 1, 4, 5 form the front (-y) face.
class Figure {
public:
    static constexpr int kBoxCount = 17;
    static constexpr int kCornerCount = 8;
    static constexpr int kTorsoBox = 7;
    static constexpr int kHeadBox = 10;
    static constexpr int kUpperArmBox = 11;
    static constexpr int kLowerArmBox = 13;
    static constexpr int kHandBox = 15;
    // The centre of both shoulder rotations of the sensor arm.
    static constexpr Vector3 rotatePoint{-21.0f, 0.0f, 46.0f};

    // Builds the images and the geometry, then takes the rest pose.
    Figure();
    // The geometry and the rest pose without the pictures: a figure that is posed, never drawn.
    struct Unseen {};
    explicit Figure(Unseen);
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    // phi and theta in degrees, as the upper arm holds them.
    void PoseShoulder(float phi, float theta);
    // phi and psi in radians, as the lower arm holds them; reads the shoulder pose made
    // just before.
    void PoseElbow(float phi, float psi);
    // The arm straight forward from the shoulder.
    void ResetPose();

    void Draw() const;
    void DrawBox(const Image& image, const Vector3 (&box)[8]) const;
    void DrawTorso(const Vector3 (&box)[8]) const;
    void DrawHead(const Vector3 (&box)[8]) const;

    // Right-hand rotations about the line through centre along x, along y, or along the
    // unit direction axis.
    void RotateAboutX(Vector3& out, Vector3 point, Vector3 centre, float angle);
    void RotateAboutY(Vector3& out, Vector3 point, Vector3 centre, float angle);
    void RotateAboutAxis(Vector3& point, Vector3 centre, float angle, Vector3 axis);

    Image greyImage;
    Image redImage;
    Image blueImage;
    Image bigRedImage;
    Image yellowImage;
    Image smileyImage;
    Image notSmileyImage;
    float shoulderPhi = 0.0f;
    float shoulderTheta = 0.0f;
    float elbowPhi = 0.0f;
    float elbowPsi = 0.0f;
    Vector3 boxCorners[kBoxCount][kCornerCount];
    Vector3 restCorners[kBoxCount][kCornerCount];
    Vector3 restElbowPoint;
    Vector3 restWristPoint;

private:
    // What drawing keeps between frames: the still boxes of each run between the posed ones.
    mutable std::vector<QuadCall> stillQuads;
    mutable std::vector<QuadLayer> stillLayers;

    void BuildRestGeometry();
    // The mean of corners 0-3: the centre of a box's z0 end.
    static Vector3 EndCentre(const Vector3 (&box)[kCornerCount]);
};
