/*
 * Copies the replay's state out of the program's global decoder, arms and graphs into a value, and
 * writes such a value back. The helpers come in pairs, one reading and one writing, so a field
 * added to one side needs its counterpart on the other. Restoring a snapshot moves neither the
 * recording's file position nor the figure's pose: ReplaySeek repositions the file, and the
 * transport poses the figure once a seek has landed.
 */
#include "recording/replay_snapshot.h"

#include <algorithm>
#include <cstring>

#include "app/app_state.h"
#include "model/upper_arm.h"
#include "ui/graph.h"

namespace {

// The braces fill Motion by position, so the values must stay in its member order.
ReplaySnapshot::Motion MotionOf(const Segment& s) {
    return {s.position, s.velocity, s.acceleration, s.phi, s.theta, s.psi};
}

void SetMotion(Segment& s, const ReplaySnapshot::Motion& m) {
    s.position = m.position;
    s.velocity = m.velocity;
    s.acceleration = m.acceleration;
    s.phi = m.phi;
    s.theta = m.theta;
    s.psi = m.psi;
}

// The ring starts zeroed in the braces and is filled afterwards, since an array cannot be copied
// there. The filter memory belongs to the LowerArm class, not to this one arm.
ReplaySnapshot::Turn TurnOf(const LowerArm& arm) {
    ReplaySnapshot::Turn turn{arm.avgAccX, {}, arm.ringIndex, arm.quietCount,
                              arm.blockNegative, arm.blockPositive, LowerArm::Filter()};
    std::copy(std::begin(arm.accRing), std::end(arm.accRing), turn.accRing);
    return turn;
}

void SetTurn(LowerArm& arm, const ReplaySnapshot::Turn& turn) {
    arm.avgAccX = turn.avgAccX;
    std::copy(std::begin(turn.accRing), std::end(turn.accRing), arm.accRing);
    arm.ringIndex = turn.ringIndex;
    arm.quietCount = turn.quietCount;
    arm.blockNegative = turn.blockNegative;
    arm.blockPositive = turn.blockPositive;
    LowerArm::SetFilter(turn.filter);
}

// Push ticks become ages so that the samples fit another clock later: a row pushed at 497 with the
// clock at 500 has age 3, and restoring at 1000 stamps it 997.
ReplaySnapshot::Chart ChartOf(const Graph& g) {
    ReplaySnapshot::Chart chart{g.rows, g.values, {}, g.oldest, g.next, g.seenMax, g.seenMin, g.warmedUp, {}};
    chart.ages.reserve(g.pushTicks.size());
    for (std::uint64_t pushed : g.pushTicks) chart.ages.push_back(g.clock - pushed);
    std::memcpy(chart.rangeText, g.rangeText, sizeof(chart.rangeText));
    return chart;
}

// Clock arithmetic wraps, like the graph's own ages, so any clock gives back the same ages.
void SetChart(Graph& g, const ReplaySnapshot::Chart& chart, std::uint64_t clock) {
    g.rows = chart.rows;
    g.values = chart.values;
    g.pushTicks.resize(chart.ages.size());
    for (std::size_t i = 0; i < chart.ages.size(); ++i) g.pushTicks[i] = clock - chart.ages[i];
    g.SetClock(clock);
    g.oldest = chart.oldest;
    g.next = chart.next;
    g.seenMax = chart.seenMax;
    g.seenMin = chart.seenMin;
    g.warmedUp = chart.warmedUp;
    std::memcpy(g.rangeText, chart.rangeText, sizeof(g.rangeText));
}

}  // namespace

ReplaySnapshot ReplaySnapshot::Capture() {
    ReplaySnapshot s{frameDecoder,
                     sensorFrame,
                     MotionOf(*upperArmSegment),
                     MotionOf(*lowerArmSegment),
                     TurnOf(*lowerArmSegment),
                     {},
                     replayLineNumber,
                     replayFrameNumber,
                     avgAccXGraph->clock};
    // Charts are matched to graphs by position, so GraphsInOrder must give the same order here and
    // in RestoreAt, and no more graphs than charts has room for.
    const auto graphs = GraphsInOrder();
    for (std::size_t i = 0; i < graphs.size(); ++i) s.charts[i] = ChartOf(*graphs[i]);
    return s;
}

void ReplaySnapshot::RestoreAt(std::uint64_t graphClock) const {
    frameDecoder = decoder;
    sensorFrame = frame;
    SetMotion(*upperArmSegment, upper);
    SetMotion(*lowerArmSegment, lower);
    SetTurn(*lowerArmSegment, turn);
    const auto graphs = GraphsInOrder();
    for (std::size_t i = 0; i < graphs.size(); ++i) SetChart(*graphs[i], charts[i], graphClock);
    replayLineNumber = line;
    replayFrameNumber = frames;
}

// The corners are copied as posed, so a pose can be put back even when no frame exists to compute
// it from.
FigurePose FigurePose::Of(const Figure& posed) {
    FigurePose pose{{}, posed.shoulderPhi, posed.shoulderTheta, posed.elbowPhi, posed.elbowPsi};
    std::memcpy(pose.boxCorners, posed.boxCorners, sizeof(pose.boxCorners));
    return pose;
}

FigurePose FigurePose::Capture() { return Of(*figure); }

void FigurePose::Restore() const { PutInto(*figure); }

void FigurePose::PutInto(Figure& posed) const {
    std::memcpy(posed.boxCorners, boxCorners, sizeof(boxCorners));
    posed.shoulderPhi = shoulderPhi;
    posed.shoulderTheta = shoulderTheta;
    posed.elbowPhi = elbowPhi;
    posed.elbowPsi = elbowPsi;
}
