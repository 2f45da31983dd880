/*
 * Splits a BVH text into words, builds the joint list by recursive descent, and computes where
 * each joint lands in one frame. ReadBvh must run first: it stores joints depth first, a parent
 * ahead of its children, and BvhJointPoints relies on that order twice. It finds each parent's
 * transform already computed, and it hands out the frame's channel values to the joints in
 * sequence. Line breaks carry no meaning, since words are separated by whitespace alone.
 */
#include "bvh_reader.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace {

class Words {
public:
    explicit Words(const std::string& text) : in(text) {}

    std::string Next() {
        std::string word;
        if (!(in >> word)) throw std::runtime_error("the file ends early");
        return word;
    }
    void Expect(const std::string& expected) {
        const std::string word = Next();
        if (word != expected) throw std::runtime_error("\"" + expected + "\" expected, not \"" + word + "\"");
    }
    // The whole word has to be used up: "12abc" parses as 12 with two characters used out of five,
    // so it is refused.
    double Number() {
        const std::string word = Next();
        std::size_t used = 0;
        const double value = std::stod(word, &used);
        if (used != word.size()) throw std::runtime_error("not a number: " + word);
        return value;
    }
    // Braces evaluate their items left to right, so the three words land in x, y, z order; a call
    // with parentheses would not promise that.
    BvhPoint3 Triple() { return {Number(), Number(), Number()}; }
    // Skips whitespace first, so that trailing line ends after the last frame do not count as the
    // start of another.
    bool AtEnd() {
        in >> std::ws;
        return in.eof();
    }

private:
    std::istringstream in;
};

// The caller has already consumed "ROOT" or "JOINT", so reading starts at the name; the matching
// "}" is consumed here.
void ReadJoint(Words& words, BvhRead& bvh, int parent) {
    BvhReadJoint joint;
    joint.name = words.Next();
    joint.parent = parent;
    words.Expect("{");
    words.Expect("OFFSET");
    joint.offset = words.Triple();
    words.Expect("CHANNELS");
    const int channels = static_cast<int>(words.Number());
    for (int i = 0; i < channels; ++i) joint.channels.push_back(words.Next());
    // Kept as an index, not a reference: the recursive calls below append to the same vector and
    // may move its elements.
    const int index = static_cast<int>(bvh.joints.size());
    bvh.joints.push_back(joint);
    while (true) {
        const std::string word = words.Next();
        if (word == "}") return;
        if (word == "JOINT") {
            ReadJoint(words, bvh, index);
        } else if (word == "End") {
            words.Expect("Site");
            words.Expect("{");
            words.Expect("OFFSET");
            bvh.joints[static_cast<std::size_t>(index)].hasEnd = true;
            bvh.joints[static_cast<std::size_t>(index)].endOffset = words.Triple();
            words.Expect("}");
        } else {
            throw std::runtime_error("unexpected \"" + word + "\" in joint " + joint.name);
        }
    }
}

// A rigid transform: rotation rows and translation.
struct Transform {
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    BvhPoint3 t;

    BvhPoint3 Apply(BvhPoint3 p) const {
        return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + t.x,
                r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + t.y,
                r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + t.z};
    }
    // This transform followed, on the inside, by `inner`.
    Transform Then(const Transform& inner) const {
        Transform out;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                out.r[i][j] = 0;
                for (int k = 0; k < 3; ++k) out.r[i][j] += r[i][k] * inner.r[k][j];
            }
        }
        out.t = Apply(inner.t);
        return out;
    }
};

// A right-handed turn about one axis. Z by 90 degrees sets r[0][1] = -1 and r[1][0] = 1, which
// takes (1, 0, 0) to (0, 1, 0).
Transform Rotation(char axis, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    Transform turn;
    const int i = axis == 'X' ? 1 : axis == 'Y' ? 2 : 0;  // the two axes the turn moves
    const int j = axis == 'X' ? 2 : axis == 'Y' ? 0 : 1;
    turn.r[i][i] = c;
    turn.r[i][j] = -s;
    turn.r[j][i] = s;
    turn.r[j][j] = c;
    return turn;
}

}  // namespace

BvhRead ReadBvh(const std::string& text) {
    Words words(text);
    BvhRead bvh;
    words.Expect("HIERARCHY");
    words.Expect("ROOT");
    ReadJoint(words, bvh, -1);
    words.Expect("MOTION");
    words.Expect("Frames:");
    bvh.frameCount = static_cast<long>(words.Number());
    words.Expect("Frame");
    words.Expect("Time:");
    bvh.frameTime = words.Number();
    std::size_t channels = 0;
    for (const BvhReadJoint& joint : bvh.joints) channels += joint.channels.size();
    // Frames are read until the text ends, whatever frameCount says, so the two can be compared.
    // With 6 channels, 15 values give two frames and then an error in the third.
    while (!words.AtEnd()) {
        std::vector<double> frame;
        for (std::size_t i = 0; i < channels; ++i) frame.push_back(words.Number());
        bvh.frames.push_back(frame);
    }
    return bvh;
}

// Each joint: its parent's transform, then its offset plus any position channels, then its
// rotation channels in the order listed, the first outermost.
std::map<std::string, BvhPoint3> BvhJointPoints(const BvhRead& bvh, std::size_t frame) {
    const std::vector<double>& values = bvh.frames.at(frame);
    std::map<std::string, BvhPoint3> points;
    std::vector<Transform> placed;
    // Runs on across all joints: with 6 channels on the root, the next joint starts at value 6.
    std::size_t next = 0;
    for (const BvhReadJoint& joint : bvh.joints) {
        Transform local;
        local.t = joint.offset;
        Transform turn;
        for (const std::string& channel : joint.channels) {
            const double value = values.at(next++);
            const char axis = channel[0];
            if (channel.substr(1) == "position") {
                (axis == 'X' ? local.t.x : axis == 'Y' ? local.t.y : local.t.z) += value;
            } else {
                turn = turn.Then(Rotation(axis, value));
            }
        }
        const Transform parent = joint.parent < 0 ? Transform{} : placed[static_cast<std::size_t>(joint.parent)];
        // The turn comes last, so it leaves the joint's own point in place and moves its children
        // and its end.
        const Transform world = parent.Then(local).Then(turn);
        placed.push_back(world);
        points[joint.name] = world.t;
        if (joint.hasEnd) points[joint.name + ".end"] = world.Apply(joint.endOffset);
    }
    return points;
}
