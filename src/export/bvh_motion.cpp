#include "export/bvh_motion.h"

#include <cmath>
#include <numbers>

namespace {

// A rotation matrix in double precision, rows first.
struct Matrix {
    double m[3][3];

    Matrix operator*(const Matrix& o) const {
        Matrix product{};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                for (int k = 0; k < 3; ++k) product.m[r][c] += m[r][k] * o.m[k][c];
            }
        }
        return product;
    }

    Matrix Transposed() const {
        Matrix t{};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) t.m[r][c] = m[c][r];
        }
        return t;
    }
};

struct Direction {
    double x, y, z;
};

// The right-hand turn by `angle` about the unit direction `a` (Rodrigues' formula).
Matrix TurnAbout(Direction a, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    return {{{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
             {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
             {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}}};
}

Direction Times(const Matrix& turn, Direction d) {
    const auto& m = turn.m;
    return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
            m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

// The same turn in the file's axes (x, z, -y of the world's).
Matrix InFileAxes(const Matrix& world) {
    const Matrix toFile{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    return toFile * world * toFile.Transposed();
}

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

constexpr Direction kAlongX{1, 0, 0};
constexpr Direction kAlongY{0, 1, 0};
constexpr Direction kDown{0, 0, -1};

// Solves turn = Rz(z) Rx(x) Ry(y). y is taken from what z leaves, which stays right where x
// is a quarter turn and z and y turn about the same line.
BvhTurn EulerZxyOf(const Matrix& turn) {
    const auto& m = turn.m;
    const double z = std::atan2(-m[0][1], m[1][1]);
    const double x = std::atan2(m[2][1], std::hypot(m[0][1], m[1][1]));
    const double cosZ = std::cos(z);
    const double sinZ = std::sin(z);
    const double y = std::atan2(cosZ * m[0][2] + sinZ * m[1][2], cosZ * m[0][0] + sinZ * m[1][0]);
    return {Degrees(z), Degrees(x), Degrees(y)};
}

}  // namespace

// The figure turns the whole arm about y, then x, at the shoulder; then hangs the lower arm
// and the hand from the elbow in their rest orientation and turns them about its phi axis,
// then its psi axis (along the posed upper arm).
BvhTurns BvhTurnsOf(const Figure& posed) {
    const double shoulderTheta = posed.shoulderTheta;
    const Matrix upperArm = TurnAbout(kAlongX, posed.shoulderPhi) * TurnAbout(kAlongY, shoulderTheta);
    const Direction phiAxis{std::cos(shoulderTheta), std::sin(shoulderTheta), 0.0};
    const Matrix lowerArm = TurnAbout(Times(upperArm, kDown), posed.elbowPsi) * TurnAbout(phiAxis, posed.elbowPhi);
    BvhTurns turns{};
    turns[kBvhRightArm] = EulerZxyOf(InFileAxes(upperArm));
    turns[kBvhRightForeArm] = EulerZxyOf(InFileAxes(upperArm.Transposed() * lowerArm));
    return turns;
}

BvhFormatter::BvhFormatter()
    : figure(std::make_unique<Figure>(Figure::Unseen{})),
      rootPosition(BvhAxesOf(BvhSkeletonOf(*figure)[0].position)) {}

char* BvhFormatter::Format(const BvhArmAngles& angles, char* out) {
    figure->PoseShoulder(angles.upperPhi, angles.upperTheta);
    figure->PoseElbow(angles.lowerPhi, angles.lowerPsi);
    for (double value : {rootPosition.x, rootPosition.y, rootPosition.z}) {
        out = FormatBvhNumber(value, out);
        *out++ = ' ';
    }
    for (const BvhTurn& turn : BvhTurnsOf(*figure)) {
        for (double value : {turn.z, turn.x, turn.y}) {
            out = FormatBvhNumber(value, out);
            *out++ = ' ';
        }
    }
    out[-1] = '\n';
    return out;
}
