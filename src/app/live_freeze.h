#pragma once

#include <array>
#include <vector>

#include "analysis/joint_angles.h"
#include "app/readouts.h"
#include "model/figure.h"
#include "recording/replay_snapshot.h"
#include "ui/graph.h"

class Renderer;

// The live picture held still: the graphs, the readouts and the figure as they were when it
// froze, while reading, decoding, the model and the CSV go on underneath. Showing the present
// again shows everything that came meanwhile.
class LiveFreeze {
public:
    // Freezes what `graphs`, `arm` and `figure` show now, or shows the present again.
    void Toggle(const std::array<Graph*, 12>& graphs, const LowerArm& arm, const Figure& figure);
    void End() { frozen = false; }
    bool Frozen() const { return frozen; }

    // What the frame shows of each: the held picture while frozen, else the live one. The held
    // graphs are switched, and their samples age, as the live ones.
    std::array<const Graph*, 12> ShownGraphs(const std::array<Graph*, 12>& live);
    ArmNumbers ShownNumbers(const LowerArm& live) const;
    JointAngles ShownAngles(const Figure& live) const;
    void DrawFigure(Figure& live) const;
    // The "paused" marker, where a replay's transport bar would be.
    void DrawMarker(Renderer& draw) const;

private:
    bool frozen = false;
    std::vector<Graph> graphs;
    ArmNumbers numbers;
    JointAngles angles;
    FigurePose pose{};  // put into the figure for the drawing
};

extern LiveFreeze liveFreeze;
