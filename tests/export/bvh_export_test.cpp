#include "export/bvh_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <unistd.h>

#include "bvh_reader.h"
#include "export/motion_chain.h"
#include "model/figure.h"
#include "sensor/frame_decoder.h"
#include "sensor/frame_encoder.h"
#include "support/process.h"

namespace {

constexpr double kTolerance = 0.001;  // world units

// The figure's joints in world coordinates (z up, facing -y) at rest, the arm hanging: each
// joint's parent and where it is, End Sites as "JOINT.end".
struct RestJoint {
    const char* name;
    const char* parent;
    BvhPoint3 at;
};
const RestJoint kRestJoints[] = {
    {"Hips", "", {0, 0, -5}},
    {"Spine", "Hips", {0, 0, 0}},
    {"Chest", "Spine", {0, 0, 40}},
    {"Neck", "Chest", {0, 0, 50}},
    {"Head", "Neck", {0, 0, 55}},
    {"Head.end", "Head", {0, 0, 80}},
    {"RightShoulder", "Chest", {0, 0, 45}},
    {"RightArm", "RightShoulder", {-21, 0, 46}},
    {"RightForeArm", "RightArm", {-21.5, 0, 15}},
    {"RightHand", "RightForeArm", {-21.5, 0, -10}},
    {"RightHand.end", "RightHand", {-21, 0, -25}},
    {"LeftShoulder", "Chest", {0, 0, 45}},
    {"LeftArm", "LeftShoulder", {21, 0, 46}},
    {"LeftForeArm", "LeftArm", {21.5, 0, 15}},
    {"LeftHand", "LeftForeArm", {21.5, 0, -10}},
    {"LeftHand.end", "LeftHand", {21, 0, -25}},
    {"RightUpLeg", "Hips", {-7, 0, -10}},
    {"RightLeg", "RightUpLeg", {-7, 0, -50}},
    {"RightFoot", "RightLeg", {-7, -5, -90}},
    {"RightFoot.end", "RightFoot", {-7, -5, -95}},
    {"LeftUpLeg", "Hips", {7, 0, -10}},
    {"LeftLeg", "LeftUpLeg", {7, 0, -50}},
    {"LeftFoot", "LeftLeg", {7, -5, -90}},
    {"LeftFoot.end", "LeftFoot", {7, -5, -95}},
};

using Points = std::map<std::string, BvhPoint3>;

BvhPoint3 WorldOfFile(BvhPoint3 p) { return {p.x, -p.z, p.y}; }
BvhPoint3 PointOf(Vector3 v) { return {v.x, v.y, v.z}; }

double Distance(BvhPoint3 a, BvhPoint3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

Vector3 MeanOfCorners(const Vector3 (&box)[Figure::kCornerCount], int first) {
    return (box[first] + box[first + 1] + box[first + 2] + box[first + 3]) / 4.0f;
}

// Where the posed figure has each joint: the still ones at rest, the sensor arm's at its
// shoulder point, at the centres of the lower arm's and the hand's upper corners and at the
// centre of the hand's lower corners.
Points FigurePoints(const Figure& figure) {
    Points points;
    for (const RestJoint& joint : kRestJoints) points[joint.name] = joint.at;
    points["RightArm"] = PointOf(Figure::rotatePoint);
    points["RightForeArm"] = PointOf(MeanOfCorners(figure.boxCorners[Figure::kLowerArmBox], 0));
    points["RightHand"] = PointOf(MeanOfCorners(figure.boxCorners[Figure::kHandBox], 0));
    points["RightHand.end"] = PointOf(MeanOfCorners(figure.boxCorners[Figure::kHandBox], 4));
    return points;
}

// A recording as lines of bytes, written as the program writes them.
using Lines = std::vector<std::vector<std::uint8_t>>;

std::string RecordingText(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) {
        for (std::uint8_t byte : line) text += std::to_string(byte) + " ";
        text += "\n";
    }
    return text;
}

// The figure after each line, posed as the program poses it frame by frame.
std::vector<Points> FigureAfterEachLine(const Lines& lines) {
    MotionChain chain;
    FrameDecoder decoder;
    SensorFrame frame;
    Figure figure;
    std::vector<Points> after;
    for (const auto& line : lines) {
        for (std::uint8_t byte : line) {
            if (!decoder.Feed(byte, frame)) continue;
            chain.Take(frame);
            figure.PoseShoulder(chain.upper.phi, chain.upper.theta);
            figure.PoseElbow(chain.lower.phi, chain.lower.psi);
        }
        after.push_back(FigurePoints(figure));
    }
    return after;
}

// `frames` frames from the readings `at` gives each, one frame a line, with a line of a stray
// byte that completes no frame in front (the rest pose) and one frame torn over two lines.
Lines RecordingOf(int frames, const std::function<SensorReadings(int)>& at) {
    Lines lines{{200}};
    for (int f = 0; f < frames; ++f) {
        std::vector<std::uint8_t> bytes{FrameDecoder::SYNC};
        const FramePayload payload = FrameEncoder::Pack(at(f));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        if (f == frames / 2) {
            lines.emplace_back(bytes.begin(), bytes.begin() + 4);
            lines.emplace_back(bytes.begin() + 4, bytes.end());
        } else {
            lines.push_back(bytes);
        }
    }
    return lines;
}

// Channels 1-3 are the lower arm's x, y, z, 4-6 the upper arm's; 748 is no acceleration and
// 1000 gravity along +z.
SensorReadings Rest() { return {748, 748, 1000, 748, 748, 1000}; }
int Swing(int f, int amplitude) { return static_cast<int>(amplitude * std::sin(f * 0.11)); }

struct PoseCase {
    const char* what;
    std::function<SensorReadings(int)> at;
};

const PoseCase kPoseCases[] = {
    {"the shoulder's phi alone", [](int f) { SensorReadings r = Rest(); r[4] += Swing(f, 250); return r; }},
    {"the shoulder's theta alone", [](int f) { SensorReadings r = Rest(); r[3] += Swing(f, 240); return r; }},
    {"the elbow's phi alone", [](int f) { SensorReadings r = Rest(); r[1] += Swing(f, 250); return r; }},
    // About the upper arm's line, which the straight arm lies along: bent, the hand shows it.
    {"the elbow's psi, the elbow bent",
     [](int f) {
         SensorReadings r = Rest();
         r[0] += Swing(f, 200);
         r[1] += 200;
         return r;
     }},
    {"all together",
     [](int f) {
         SensorReadings r = Rest();
         for (int c = 0; c < 6; ++c) r[static_cast<std::size_t>(c)] += Swing(f + 13 * c, 150 + 20 * c);
         return r;
     }},
};

std::string Export(const TempDir& dir, const Lines& lines) {
    WriteWholeFile(dir.File("rec.txt"), RecordingText(lines));
    std::FILE* out = std::fopen(dir.File("out.bvh").c_str(), "w");
    const ExportResult result = ExportBvh(dir.File("rec.txt"), out, BvhFrameCount::WrittenLast);
    std::fclose(out);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.records, static_cast<long>(lines.size()));
    return ReadWholeFile(dir.File("out.bvh"));
}

// Compares every joint of every frame; returns how far the sensor arm's hand got from where
// it starts, so that a case that does not move the arm shows.
double ExpectJointsOnTheFigure(const std::vector<Points>& figure,
                               const std::function<Points(std::size_t)>& read, const std::string& what) {
    double reach = 0.0;
    for (std::size_t f = 0; f < figure.size(); ++f) {
        const Points joints = read(f);
        for (const auto& [name, expected] : figure[f]) {
            const auto found = joints.find(name);
            if (found == joints.end()) {
                ADD_FAILURE() << what << ": no joint " << name;
                continue;
            }
            const BvhPoint3 got = found->second;
            EXPECT_LT(Distance(got, expected), kTolerance)
                << what << ", frame " << f << ", " << name << ": (" << got.x << ", " << got.y << ", " << got.z
                << ") where the figure has (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
        }
        reach = std::max(reach, Distance(figure[f].at("RightHand.end"), figure[0].at("RightHand.end")));
    }
    return reach;
}

TEST(BvhExport, HierarchyHoldsTheFiguresJointsAtRest) {
    TempDir dir;
    const BvhRead bvh = ReadBvh(Export(dir, {}));
    EXPECT_EQ(bvh.frameCount, 0);
    EXPECT_DOUBLE_EQ(bvh.frameTime, 0.0166667);
    std::map<std::string, const BvhReadJoint*> byName;
    for (const BvhReadJoint& joint : bvh.joints) byName[joint.name] = &joint;
    ASSERT_EQ(bvh.joints.size(), 19u);
    EXPECT_EQ(bvh.joints[0].name, "Hips");
    EXPECT_EQ(bvh.joints[0].channels, (std::vector<std::string>{"Xposition", "Yposition", "Zposition",
                                                                "Zrotation", "Xrotation", "Yrotation"}));
    // Offsets add up from the root, whose place is its position channels (all 0 here but y).
    std::map<std::string, BvhPoint3> rest;
    rest["Hips"] = {0, 0, -5};
    for (const RestJoint& joint : kRestJoints) {
        const std::string name = joint.name;
        if (name == "Hips") continue;
        const BvhPoint3 parent = rest.at(joint.parent);
        const bool end = name.ends_with(".end");
        const BvhReadJoint* read = byName[end ? joint.parent : name];
        ASSERT_NE(read, nullptr) << name;
        if (!end) {
            EXPECT_EQ(bvh.joints[static_cast<std::size_t>(read->parent)].name, joint.parent) << name;
            EXPECT_EQ(read->channels, (std::vector<std::string>{"Zrotation", "Xrotation", "Yrotation"})) << name;
        }
        const auto endsHere = [&name](const RestJoint& other) { return other.name == name + ".end"; };
        EXPECT_EQ(read->hasEnd, end || std::any_of(std::begin(kRestJoints), std::end(kRestJoints), endsHere)) << name;
        const BvhPoint3 offset = WorldOfFile(end ? read->endOffset : read->offset);
        rest[name] = {parent.x + offset.x, parent.y + offset.y, parent.z + offset.z};
        EXPECT_LT(Distance(rest[name], joint.at), 1e-9) << name;
    }
}

TEST(BvhExport, EveryJointLandsWhereTheFigureHasItFrameByFrame) {
    for (const PoseCase& c : kPoseCases) {
        TempDir dir;
        const Lines lines = RecordingOf(120, c.at);
        const BvhRead bvh = ReadBvh(Export(dir, lines));
        EXPECT_EQ(bvh.frameCount, static_cast<long>(lines.size())) << c.what;
        ASSERT_EQ(bvh.frames.size(), lines.size()) << c.what;
        const auto read = [&bvh](std::size_t f) {
            Points points = BvhJointPoints(bvh, f);
            for (auto& [name, point] : points) point = WorldOfFile(point);
            return points;
        };
        const std::vector<Points> figure = FigureAfterEachLine(lines);
        // The first line holds no frame: the arm straight forward, as at start.
        EXPECT_LT(Distance(figure[0].at("RightForeArm"), {-21.5, -31, 46}), kTolerance);
        EXPECT_GT(ExpectJointsOnTheFigure(figure, read, c.what), 3.0) << c.what << " does not move the arm";
    }
}

// The format follows the output's name, or --format; standard output takes CSV without it.
TEST(BvhExport, TheCommandLineChoosesTheFormat) {
    struct Case {
        std::vector<std::string> arguments;
        const char* output;  // empty: standard output
        bool bvh;
    };
    const Case cases[] = {
        {{"-o", "out.bvh"}, "out.bvh", true},
        {{"-o", "OUT.BVH"}, "OUT.BVH", true},
        {{"-o", "out.csv", "--format", "bvh"}, "out.csv", true},
        {{"--format", "csv", "-o", "out.bvh"}, "out.bvh", false},
        {{"-o", "out.csv"}, "out.csv", false},
        {{}, "", false},
        {{"--format", "bvh"}, "", true},
    };
    const Lines lines = RecordingOf(10, [](int f) { SensorReadings r = Rest(); r[4] += 20 * f; return r; });
    for (const Case& c : cases) {
        TempDir dir;
        WriteWholeFile(dir.File("rec.txt"), RecordingText(lines));
        std::vector<std::string> arguments{"rec.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = RunProcess(BuildProgram("tarvane-export"), arguments, dir.Path());
        const std::string name = std::string(c.output) + (c.bvh ? " as BVH" : " as CSV");
        ASSERT_EQ(run.exitStatus, 0) << name << ": " << run.output;
        const std::string text = std::string(c.output).empty() ? run.output : ReadWholeFile(dir.File(c.output));
        if (!c.bvh) {
            EXPECT_EQ(text.rfind("frame,record,", 0), 0u) << name;
            continue;
        }
        // Counted first on standard output, written last into a file: the same count.
        const BvhRead bvh = ReadBvh(text);
        EXPECT_EQ(bvh.frameCount, static_cast<long>(lines.size())) << name;
        EXPECT_EQ(bvh.frames.size(), lines.size()) << name;
    }
}

TEST(BvhExport, RefusesWhatItCannotDoWithAClearMessage) {
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        const char* says;
    };
    const Case cases[] = {
        {{"rec.txt", "--format", "xml"}, 2, "Usage: tarvane-export"},
        {{"rec.txt", "--format"}, 2, "Usage: tarvane-export"},
        {{"rec.txt", "-o", "rec.txt", "--format", "bvh"}, 1, "is the recording"},
        {{"missing.txt", "-o", "out.bvh"}, 1, "tarvane-export: cannot open missing.txt: No such file or directory"},
        {{"rec.txt", "-o", "/dev/full", "--format", "bvh"}, 1, "tarvane-export: cannot write the BVH: No space left on device"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteWholeFile(dir.File("rec.txt"), RecordingText(RecordingOf(400, [](int) { return Rest(); })));
        const ProcessResult run = RunProcess(BuildProgram("tarvane-export"), c.arguments, dir.Path());
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.arguments.back() << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments.back() << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.bvh")));
    }
}

// Blender's own BVH importer, with its default settings, run on a recording that turns every
// joint, alone and together.
std::string BlenderOnPath() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/blender";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

TEST(BvhExport, BlendersImporterPutsEveryJointWhereTheFigureHasIt) {
    const std::string blender = BlenderOnPath();
    if (blender.empty()) GTEST_SKIP() << "blender is not installed (Debian package blender)";
    Lines lines;
    for (const PoseCase& c : kPoseCases) {
        const Lines part = RecordingOf(40, c.at);
        lines.insert(lines.end(), part.begin(), part.end());
    }
    TempDir dir;
    Export(dir, lines);
    const ProcessResult run = RunProcess(
        blender,
        {"-b", "--factory-startup", "--python-exit-code", "1", "--python",
         std::string(TARVANE_SOURCE_DIR) + "/tests/export/blender_bvh_joints.py", "--", dir.File("out.bvh"),
         dir.File("joints.txt")},
        dir.Path(), 120.0, {"HOME=" + dir.Path(), "XDG_CONFIG_HOME=" + dir.File("config")});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    std::vector<Points> imported;
    std::istringstream in(ReadWholeFile(dir.File("joints.txt")));
    std::size_t frame = 0;
    std::string name;
    BvhPoint3 p;
    while (in >> frame >> name >> p.x >> p.y >> p.z) {
        if (imported.size() <= frame) imported.resize(frame + 1);
        imported[frame][name] = p;  // Blender's world is the figure's: z up, facing -y
    }
    ASSERT_EQ(imported.size(), lines.size());
    const double reach = ExpectJointsOnTheFigure(FigureAfterEachLine(lines),
                                                 [&imported](std::size_t f) { return imported[f]; }, "Blender");
    EXPECT_GT(reach, 3.0);
}

}  // namespace
