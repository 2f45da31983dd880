#pragma once

#include <map>
#include <string>
#include <vector>

// A reader of BVH files of our own, to check the export against: it takes the hierarchy and
// the motion apart and works out where every joint lands in each frame, following the format's
// rules rather than the exporter's code.

struct BvhPoint3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct BvhReadJoint {
    std::string name;
    int parent = -1;
    BvhPoint3 offset;
    std::vector<std::string> channels;
    bool hasEnd = false;
    BvhPoint3 endOffset;
};

struct BvhRead {
    std::vector<BvhReadJoint> joints;
    long frameCount = -1;  // as "Frames:" says
    double frameTime = 0.0;
    std::vector<std::vector<double>> frames;  // each frame's channel values
};

// Throws std::runtime_error naming what is wrong.
BvhRead ReadBvh(const std::string& text);

// Where each joint (by name) and each End Site (its joint's name + ".end") lands in `frame`,
// in the file's own axes.
std::map<std::string, BvhPoint3> BvhJointPoints(const BvhRead& bvh, std::size_t frame);
