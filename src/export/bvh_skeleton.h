#pragma once

#include <array>
#include <string>

#include "engine/vector3.h"

class Figure;

// The figure as a BVH skeleton: its joints in the file's order, each after its parent, placed
// where the figure's rest geometry has them. Only the sensor arm's joints ever turn.

struct BvhJoint {
    const char* name;
    int parent;          // the parent's index, -1 for the root
    Vector3 position;    // in the rest geometry, world coordinates
    bool hasEnd;         // the joint ends the chain with an End Site
    Vector3 end;         // where the End Site is
};

inline constexpr int kBvhJointCount = 19;
inline constexpr int kBvhRightArm = 6;      // at the shoulder point
inline constexpr int kBvhRightForeArm = 7;  // at the elbow point
inline constexpr int kBvhRightHand = 8;     // at the wrist point

using BvhSkeleton = std::array<BvhJoint, kBvhJointCount>;

BvhSkeleton BvhSkeletonOf(const Figure& figure);

// The file's axes from world coordinates: x stays, the file's y is world z (up) and its z is
// world -y, so the figure faces +z. One unit is one world unit.
struct BvhPoint {
    double x, y, z;
};
BvhPoint BvhAxesOf(Vector3 world);

// "HIERARCHY" and the ROOT block. The root's OFFSET is zero and its position channels hold
// where it is, so readers that add the two and readers that take the channels alone agree.
std::string BvhHierarchyText(const BvhSkeleton& skeleton);
