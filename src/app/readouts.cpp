/*
 * Draws the lines that divide the window, a small inset of the three axes and four lines of arm
 * numbers. ArmNumbersOf takes the numbers out of the arm as a plain copy, so DrawReadouts can show
 * live or held ones alike. The inset changes the main camera and restores it before returning, and
 * the formatted text is kept from one call to the next.
 */
#include "app/readouts.h"

#include <cstring>

#include "app/app_state.h"
#include "engine/gamex.h"
#include "model/lower_arm.h"
#include "ui/number_text.h"

namespace {

constexpr Color kDividerColour{150, 150, 150};
constexpr Color kTextColour{255, 255, 255};
constexpr int kInsetSize = 100;
constexpr float kAxisLength = 24.0f;
constexpr float kLetterOffset = 5.0f;

struct Axis {
    Vector3 end;
    Color colour;
    const char* letter;
};

void DrawDividers(Renderer& draw) {
    draw.DrawLine(kDividerColour, 0, viewHeight, viewWidth, viewHeight);
    draw.DrawLine(kDividerColour, viewWidth, 0, viewWidth, viewHeight);
}

// Borrows mainCamera for the inset; the engine projects at the moment of each call, so the
// figure drawn before is not affected.
void DrawAxesInset(Renderer& draw) {
    const Axis axes[3] = {{Vector3(kAxisLength, 0.0f, 0.0f), {255, 0, 0}, "x"},
                          {Vector3(0.0f, kAxisLength, 0.0f), {0, 255, 0}, "y"},
                          {Vector3(0.0f, 0.0f, kAxisLength), {0, 0, 255}, "z"}};
    // The top right square of the 3D view, 100 pixels a side.
    mainCamera.SetViewport(viewWidth - kInsetSize, 0, viewWidth, kInsetSize);
    mainCamera.SetOrbit(axesOrbit);
    const Vector3 origin(0.0f, 0.0f, 0.0f);
    for (const Axis& axis : axes) draw.DrawLine3D(axis.colour, origin, axis.end);
    for (const Axis& axis : axes) {
        float sx = 0.0f;
        float sy = 0.0f;
        float depth = 0.0f;
        // The letters are flat text, so each axis end is projected to a screen point; moving 5
        // pixels left and up from it roughly centres the letter there. The depth is not needed.
        mainCamera.Project(axis.end, sx, sy, depth);
        draw.DrawText(static_cast<int>(sx - kLetterOffset), static_cast<int>(sy - kLetterOffset),
                      axis.letter, kTextColour);
    }
    // Without these two calls, whatever is projected next would land in the inset with the axes'
    // orbit.
    mainCamera.SetViewport(0, 0, viewWidth, viewHeight);
    mainCamera.SetOrbit(cameraOrbit);
}

// The four lines, formatted again only when a number changed: frames are drawn, and signed,
// far more often than the numbers move.
struct NumberLines {
    ArmNumbers numbers;
    bool formatted = false;
    char text[4][128];
};

// The result refers to the one static copy, so a later call with other numbers overwrites it.
const NumberLines& LinesOf(const ArmNumbers& arm) {
    static NumberLines kept;
    // Compares bytes, not values: a NaN matches itself and is not formatted again each time. The
    // flag covers the first call, when the text is still unwritten even if the numbers happen to
    // match.
    if (kept.formatted && std::memcmp(&kept.numbers, &arm, sizeof(arm)) == 0) return kept;
    kept.numbers = arm;
    kept.formatted = true;
    // Each line's names and numbers, written as "x:%5.3f, y:%5.3f, z:%5.3f" writes them.
    struct Line {
        const char* names[3];
        float values[3];
    };
    // The x acceleration shown is the averaged one, while y and z come straight from the
    // acceleration.
    const Line lines[4] = {
        {{"x:", ", y:", ", z:"}, {arm.position.x, arm.position.y, arm.position.z}},
        {{"vx:", ", vy:", ", vz:"}, {arm.velocity.x, arm.velocity.y, arm.velocity.z}},
        {{"ax:", ", ay:", ", az:"}, {arm.avgAccX, arm.acceleration.y, arm.acceleration.z}},
        {{"phi:", ", psi:", " , theta:"}, {arm.phi, arm.psi, arm.theta}},
    };
    for (int i = 0; i < 4; ++i) {
        NumberText written(kept.text[i], sizeof(kept.text[i]));
        for (int j = 0; j < 3; ++j) written.Add(lines[i].names[j]).Fixed(double{lines[i].values[j]}, 3, 5);
    }
    return kept;
}

void DrawNumbers(Renderer& draw, const ArmNumbers& arm) {
    const NumberLines& lines = LinesOf(arm);
    // Rows start at y = 5, 20, 35 and 50.
    for (int i = 0; i < 4; ++i) draw.DrawText(5, 5 + 15 * i, lines.text[i], kTextColour);
}

}  // namespace

ArmNumbers ArmNumbersOf(const LowerArm& arm) {
    return {arm.position, arm.velocity, arm.acceleration, arm.avgAccX, arm.phi, arm.psi, arm.theta};
}

void DrawReadouts(const ArmNumbers& numbers) {
    Renderer& draw = GameX.Draw();
    DrawDividers(draw);
    DrawAxesInset(draw);
    DrawNumbers(draw, numbers);
}
