#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "export/bvh_number.h"
#include "export/bvh_skeleton.h"
#include "model/figure.h"

// One BVH frame: the figure as posed, as each joint's turn against its parent.

// A joint's turn as Z, X, Y Euler angles in degrees, in the file's axes: the turn is Rz Rx Ry,
// so a point of the joint is first turned about y, then x, then z.
struct BvhTurn {
    double z = 0.0;
    double x = 0.0;
    double y = 0.0;
};

using BvhTurns = std::array<BvhTurn, kBvhJointCount>;

// The turns that put every joint where the posed figure has it: the upper arm's at the
// shoulder, the lower arm's and the hand's (which turn as one piece) at the elbow.
BvhTurns BvhTurnsOf(const Figure& posed);

// What posing the figure after a recording's line takes: the arm's angles after the line's
// last frame, or those of the rest pose (all 0) before the first.
struct BvhArmAngles {
    float upperPhi = 0.0f;    // degrees, as the upper arm holds them
    float upperTheta = 0.0f;  // degrees
    float lowerPhi = 0.0f;    // radians, as the lower arm holds them
    float lowerPsi = 0.0f;    // radians
};

// Writes the frame lines on one thread of a ChunkPipeline, posing a figure of its own.
class BvhFormatter {
public:
    using Row = BvhArmAngles;
    // The root's position and 3 angles for every joint, each with its space or newline.
    static constexpr std::size_t kLongestRow = (3 + 3 * kBvhJointCount) * (kLongestBvhNumber + 1);

    BvhFormatter();
    char* Format(const BvhArmAngles& angles, char* out);

private:
    std::unique_ptr<Figure> figure;
    BvhPoint rootPosition;
};
