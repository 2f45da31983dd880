/*
 * Builds the BVH joint tree from the corners of the figure's boxes at rest and writes it as the
 * file's hierarchy. Joints are held in world positions, and become offsets from their parents, in
 * the file's axes, only as the text is written. The order of the table is also the order of the
 * numbers in every frame row, so the two must stay in step.
 */
#include "export/bvh_skeleton.h"

#include "export/bvh_number.h"
#include "model/figure.h"

namespace {

using Box = Vector3[Figure::kCornerCount];

// The mean of `count` corners from `first` on; count must not be 0, and first + count must stay
// within the box's corners.
Vector3 MeanOf(const Box& box, int first, int count) {
    Vector3 sum;
    for (int c = first; c < first + count; ++c) sum += box[c];
    return sum / static_cast<float>(count);
}
// Corners 0-3 are every box's upper end, 4-7 its lower end.
Vector3 UpperEnd(const Box& box) { return MeanOf(box, 0, 4); }
Vector3 LowerEnd(const Box& box) { return MeanOf(box, 4, 4); }
Vector3 Centre(const Box& box) { return MeanOf(box, 0, 8); }

// The twin of a point on the other side of the plane x = 0.
Vector3 Mirrored(Vector3 point) { return {-point.x, point.y, point.z}; }

// The figure's boxes by body part; each +x box follows its -x twin.
constexpr int kRightFootBox = 0;
constexpr int kRightLowerLegBox = 2;
constexpr int kRightUpperLegBox = 4;
constexpr int kHipsBox = 6;
constexpr int kShouldersBox = 8;
constexpr int kNeckBox = 9;
constexpr int kLeft = 1;

void AppendTriple(std::string& text, BvhPoint point) {
    char buffer[3 * kLongestBvhNumber];
    char* end = buffer;
    // Each number brings its own leading space, so the triple can follow the word OFFSET directly.
    for (double value : {point.x, point.y, point.z}) {
        *end++ = ' ';
        end = FormatBvhNumber(value, end);
    }
    text.append(buffer, end);
}

// Writes the joint and, by recursion, everything below it, so the text comes out depth first with
// one more tab per level.
void AppendJoint(std::string& text, const BvhSkeleton& skeleton, int index, int depth) {
    const BvhJoint& joint = skeleton[static_cast<std::size_t>(index)];
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    const bool root = joint.parent < 0;
    // The root is measured from itself and gets the offset 0 0 0; its place in the world comes
    // from the position channels of each frame.
    const Vector3 parentPosition = root ? joint.position : skeleton[static_cast<std::size_t>(joint.parent)].position;
    text += indent + (root ? "ROOT " : "JOINT ") + joint.name + "\n" + indent + "{\n" + indent + "\tOFFSET";
    AppendTriple(text, BvhAxesOf(joint.position - parentPosition));
    // The channels name the order in which BvhFormatter writes its numbers: position first for the
    // root, then the turns about z, x and y. Changing one without the other would make readers mix
    // up the angles.
    text += "\n" + indent +
            (root ? "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                  : "\tCHANNELS 3 Zrotation Xrotation Yrotation\n");
    // Looking only past `index` is enough because every parent stands before its children in the
    // table.
    for (int child = index + 1; child < kBvhJointCount; ++child) {
        if (skeleton[static_cast<std::size_t>(child)].parent == index) AppendJoint(text, skeleton, child, depth + 1);
    }
    if (joint.hasEnd) {
        text += indent + "\tEnd Site\n" + indent + "\t{\n" + indent + "\t\tOFFSET";
        AppendTriple(text, BvhAxesOf(joint.end - joint.position));
        text += "\n" + indent + "\t}\n";
    }
    text += indent + "}\n";
}

}  // namespace

// A joint's parent is given by its index here, -1 for the root. The rows must stay in depth-first
// order, since the hierarchy is written by recursion but frame rows run through the table from top
// to bottom: Chest (2) is followed by Neck and Head, then the whole right arm (5 to 8), then the
// left (9 to 12). A joint put in between shifts the parent numbers after it.
BvhSkeleton BvhSkeletonOf(const Figure& figure) {
    const auto& box = figure.restCorners;
    // Fills the end of joints without one; it is not read while hasEnd is false.
    const Vector3 none;
    return {{
        {"Hips", -1, Centre(box[kHipsBox]), false, none},
        {"Spine", 0, LowerEnd(box[Figure::kTorsoBox]), false, none},
        {"Chest", 1, LowerEnd(box[kShouldersBox]), false, none},
        {"Neck", 2, LowerEnd(box[kNeckBox]), false, none},
        {"Head", 3, LowerEnd(box[Figure::kHeadBox]), true, UpperEnd(box[Figure::kHeadBox])},
        {"RightShoulder", 2, Centre(box[kShouldersBox]), false, none},
        {"RightArm", 5, Figure::rotatePoint, false, none},
        {"RightForeArm", 6, UpperEnd(box[Figure::kLowerArmBox]), false, none},
        {"RightHand", 7, UpperEnd(box[Figure::kHandBox]), true, LowerEnd(box[Figure::kHandBox])},
        {"LeftShoulder", 2, Centre(box[kShouldersBox]), false, none},
        {"LeftArm", 9, Mirrored(Figure::rotatePoint), false, none},
        {"LeftForeArm", 10, UpperEnd(box[Figure::kLowerArmBox + kLeft]), false, none},
        {"LeftHand", 11, UpperEnd(box[Figure::kHandBox + kLeft]), true, LowerEnd(box[Figure::kHandBox + kLeft])},
        {"RightUpLeg", 0, UpperEnd(box[kRightUpperLegBox]), false, none},
        {"RightLeg", 13, UpperEnd(box[kRightLowerLegBox]), false, none},
        {"RightFoot", 14, UpperEnd(box[kRightFootBox]), true, LowerEnd(box[kRightFootBox])},
        {"LeftUpLeg", 0, UpperEnd(box[kRightUpperLegBox + kLeft]), false, none},
        {"LeftLeg", 16, UpperEnd(box[kRightLowerLegBox + kLeft]), false, none},
        {"LeftFoot", 17, UpperEnd(box[kRightFootBox + kLeft]), true, LowerEnd(box[kRightFootBox + kLeft])},
    }};
}

// World z, which points up, becomes the file's y: (1, 2, 3) turns into (1, 3, -2). The minus keeps
// the axes right-handed, and InFileAxes must make the same change for the turns to fit these
// offsets.
BvhPoint BvhAxesOf(Vector3 world) {
    return {static_cast<double>(world.x), static_cast<double>(world.z), -static_cast<double>(world.y)};
}

// Starting at joint 0 reaches the whole table, as every other joint leads back to it through its
// parents.
std::string BvhHierarchyText(const BvhSkeleton& skeleton) {
    std::string text = "HIERARCHY\n";
    AppendJoint(text, skeleton, 0, 0);
    return text;
}
