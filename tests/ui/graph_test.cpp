/*
 * Checks a scrolling graph: Push turns a value into a pixel row in a ring, Draw joins the rows
 * into a curve with its frame and texts, and DrawReadout shows the value and age of the sample
 * under the pointer. Pushing works while the graph is disabled; only the curve, the range text and
 * the readout need it enabled. The range text follows the values from the 62nd push on. Most
 * expected positions come from one graph of known size, and ages depend on SetClock being called
 * before Push and before the readout.
 */
#include "ui/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/draw_capture.h"

namespace {

constexpr Color kWhite{255, 255, 255};
constexpr Color kGreen{0, 255, 0};
constexpr Color kBlue{0, 0, 255};
// The ends start swapped, the minimum at the high end and the maximum at the low end, so the first
// tracked value inside the range changes the text.
constexpr const char* kStartingRange = "min=40.0   max=-40.0";

// The program's first graph: -40 ... 40 in 240 x 190 pixels at (512, 0), so the plot runs
// from x 522 to 742 and from y 10 to 180.
Graph AccelerationGraph() { return Graph("avg_acc1.x", -40.0f, 40.0f, 512, 0, 752, 190); }

void PushTimes(Graph& graph, int times, float v) {
    for (int i = 0; i < times; ++i) {
        graph.Push(v);
    }
}

TEST(GraphTest, ConstructionWorksOutThePlotAndTexts) {
    const Graph graph = AccelerationGraph();
    // The margin is 10 pixels on each side: 240 - 20 = 220 columns, one per ring slot, and 190 -
    // 20 = 170 rows.
    EXPECT_EQ(graph.capacity, 220);
    EXPECT_EQ(graph.plotHeight, 170);
    EXPECT_EQ(graph.centreX, 632);
    EXPECT_EQ(graph.centreY, 95);
    EXPECT_EQ(graph.valueSpan, 80.0f);
    EXPECT_STREQ(graph.rangeText, kStartingRange);
    EXPECT_STREQ(graph.highText, "40.0");
    EXPECT_STREQ(graph.lowText, "-40.0");
    EXPECT_STREQ(graph.capacityText, "220");
    EXPECT_STREQ(graph.labelText, "avg_acc1.x");
    EXPECT_FALSE(graph.enabled);
    EXPECT_FALSE(graph.warmedUp);
}

TEST(GraphTest, TextsLongerThanTheirFieldsAreCut) {
    const Graph graph("a label of over nineteen characters", -1e30f, 1e30f, 0, 0, 240, 190);
    EXPECT_STREQ(graph.labelText, "a label of over nin");
    // The float nearest 1e30 prints as 1000000015..., and the first nine characters of that are
    // kept.
    EXPECT_STREQ(graph.highText, "100000001");
    EXPECT_EQ(std::string(graph.rangeText).size(), 39u);
}

// The parts of a DrawCall that these tests compare, held as a plain value so that a whole drawing
// can be written as a list.
struct Placed {
    DrawCall::Kind kind;
    Color color;
    int x1, y1, x2, y2;
    std::string text;
};

std::vector<Placed> Drawn(const DrawCapture& capture) {
    std::vector<Placed> drawn;
    for (const DrawCall& call : capture.Calls()) {
        const bool isText = call.kind == DrawCall::Kind::Text;
        // The second corner is set to 0 for a text, to match what Text below builds.
        drawn.push_back({call.kind, call.color, call.x1, call.y1, isText ? 0 : call.x2, isText ? 0 : call.y2,
                         call.text});
    }
    return drawn;
}

// Comparing two vectors of Placed needs this; the order of the calls counts too, so a drawing must
// match in sequence.
bool operator==(const Placed& a, const Placed& b) {
    return a.kind == b.kind && a.color == b.color && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.text == b.text;
}

// GoogleTest finds this function by its name and argument type, and uses it to print a Placed when
// a comparison fails.
void PrintTo(const Placed& p, std::ostream* out) {
    *out << static_cast<int>(p.kind) << " (" << p.x1 << "," << p.y1 << ")-(" << p.x2 << "," << p.y2 << ") \""
         << p.text << "\" rgb " << int{p.color.r} << "," << int{p.color.g} << "," << int{p.color.b};
}

Placed Text(int x, int y, const std::string& text) { return {DrawCall::Kind::Text, kWhite, x, y, 0, 0, text}; }
Placed Line(Color color, int x1, int y1, int x2, int y2) { return {DrawCall::Kind::Line, color, x1, y1, x2, y2, ""}; }

// What every state draws after the curve part: the axes, the range ends, the ring size, the label.
const std::vector<Placed> kFrame = {
    Line(kBlue, 522, 180, 742, 180), Line(kBlue, 522, 10, 522, 180), Text(512, 10, "40.0"),
    Text(512, 168, "-40.0"),         Text(732, 170, "220"),           Text(622, 0, "avg_acc1.x"),
};

// Takes the first list by value, so appending leaves the caller's list, kFrame for one, unchanged.
std::vector<Placed> Then(std::vector<Placed> first, const std::vector<Placed>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST(GraphTest, ADisabledGraphShowsDisabledAndItsFrame) {
    Graph graph = AccelerationGraph();
    PushTimes(graph, 5, 0.0f);
    DrawCapture capture;
    graph.Draw();
    // The five values are in the ring, yet neither a curve nor the range text is drawn.
    EXPECT_EQ(Drawn(capture), Then({Text(622, 95, "DISABLED")}, kFrame));
}

TEST(GraphTest, AnEnabledGraphDrawsItsCurveFromTheLeftEdge) {
    Graph graph = AccelerationGraph();
    graph.SetEnabled(true);
    const Placed range = Text(592, 15, kStartingRange);
    struct Step {
        float v;
        std::vector<Placed> curve;
    };
    // Draw repaints the whole curve, so each step lists all its lines. The first value has nothing
    // to join to, and n values give n - 1 lines, one column each from x 522.
    const Step steps[] = {
        {40.0f, {}},
        {0.0f, {Line(kGreen, 522, 10, 523, 95)}},
        {-40.0f, {Line(kGreen, 522, 10, 523, 95), Line(kGreen, 523, 95, 524, 180)}},
    };
    {
        DrawCapture capture;
        graph.Draw();
        EXPECT_EQ(Drawn(capture), Then({range}, kFrame)) << "empty ring";
    }
    for (const Step& step : steps) {
        graph.Push(step.v);
        DrawCapture capture;
        graph.Draw();
        EXPECT_EQ(Drawn(capture), Then(Then(step.curve, {range}), kFrame)) << "after pushing " << step.v;
    }
}

struct RowCase {
    const char* name;
    float v;
    std::int32_t row;
    bool tracked;
};

const float kInfinity = std::numeric_limits<float>::infinity();

// One unit is 170 / 80 = 2.125 pixels. -40.2 lies at 180.425, which truncates to the bottom row
// 180 and counts as inside; -40.5 lies at 181.06 and is held at 179. 40.02 lies at 9.96, truncates
// to 9 and is held at 10. Converting the huge values, the infinities or NaN to an integer is
// undefined in C++, so they must be settled before any conversion.
const RowCase kRowCases[] = {
    {"high end", 40.0f, 10, true},
    {"middle", 0.0f, 95, true},
    {"low end stays on the bottom row", -40.0f, 180, true},
    {"just below, truncated onto the bottom row", -40.2f, 180, true},
    {"below", -40.5f, 179, false},
    {"just above", 40.02f, 10, false},
    {"far above", 1e30f, 10, false},
    {"far below", -1e30f, 179, false},
    {"largest float", std::numeric_limits<float>::max(), 10, false},
    {"lowest float", std::numeric_limits<float>::lowest(), 179, false},
    {"plus infinity", kInfinity, 10, false},
    {"minus infinity", -kInfinity, 179, false},
    {"not a number", std::nanf(""), 179, false},
};

// Each value is pushed 62nd, the first push that is tracked.
TEST(GraphTest, RowsAreClampedToThePlotAndOnlyRowsInsideAreTracked) {
    for (const RowCase& c : kRowCases) {
        Graph graph = AccelerationGraph();
        PushTimes(graph, 61, 0.0f);
        graph.Push(c.v);
        // Slots count from 0, so the 62nd push lands in slot 61.
        EXPECT_EQ(graph.rows[61], c.row) << c.name;
        // A tracked value always shows in the text here: even 40.0 itself turns the maximum from
        // -40.0 into 40.0.
        const bool tracked = std::string(graph.rangeText) != kStartingRange;
        EXPECT_EQ(tracked, c.tracked) << c.name << ": " << graph.rangeText;
    }
}

TEST(GraphTest, TrackingWidensTheRangeTextFromThe62ndPush) {
    Graph graph = AccelerationGraph();
    PushTimes(graph, 61, 10.0f);
    EXPECT_FALSE(graph.warmedUp);
    EXPECT_STREQ(graph.rangeText, kStartingRange);
    graph.Push(10.0f);
    EXPECT_TRUE(graph.warmedUp);
    EXPECT_STREQ(graph.rangeText, "min=10.0   max=10.0");
    graph.Push(-20.0f);
    graph.Push(30.5f);
    graph.Push(0.0f);
    // The 0.0 pushed last lies between the two ends and moves neither.
    EXPECT_STREQ(graph.rangeText, "min=-20.0   max=30.5");
    EXPECT_EQ(graph.seenMin, -20.0f);
    EXPECT_EQ(graph.seenMax, 30.5f);
}

TEST(GraphTest, TrackingNeedsARingOfMoreThan61Slots) {
    struct WidthCase {
        int width;
        bool warms;
    };
    // Less the margins of 20, width 81 leaves 61 slots and width 82 leaves 62. Slot 61 exists only
    // in the second, and 500 pushes go round either ring several times.
    for (const WidthCase c : {WidthCase{81, false}, WidthCase{82, true}}) {
        Graph graph("g", -40.0f, 40.0f, 0, 0, c.width, 190);
        PushTimes(graph, 500, 10.0f);
        EXPECT_EQ(graph.warmedUp, c.warms) << "capacity " << graph.capacity;
        EXPECT_EQ(std::string(graph.rangeText) != kStartingRange, c.warms) << "capacity " << graph.capacity;
    }
}

// The green lines of one Draw.
std::vector<DrawCall> CurveOf(const Graph& graph) {
    DrawCapture capture;
    graph.Draw();
    std::vector<DrawCall> curve;
    for (const DrawCall& line : capture.Of(DrawCall::Kind::Line)) {
        // The axes are lines as well, but blue, so the colour picks out the curve.
        if (line.color == kGreen) {
            curve.push_back(line);
        }
    }
    return curve;
}

// Pushes 1 and 221 are at the top of the plot (row 10), all others at the bottom (row 180).
TEST(GraphTest, AFullRingHoldsCapacityLessOneValuesAndScrolls) {
    struct RingState {
        int pushes;
        std::int32_t oldest, next, oldestRow, newestRow;
    };
    // One slot stays free, so 220 slots hold 219 values. Push 220 fills the last slot, next wraps
    // to 0 and oldest moves to 1. Push 221 goes into slot 0, and oldest moves on to 2.
    const RingState states[] = {
        {220, 1, 0, 180, 180},  // the first value has been dropped
        {221, 2, 1, 180, 10},   // and then the second; the newest sits at the right end
    };
    Graph graph = AccelerationGraph();
    graph.SetEnabled(true);
    int pushed = 0;
    for (const RingState& state : states) {
        // The count carries over from state to state, so the second state adds a single push to
        // the same ring.
        for (; pushed < state.pushes; ++pushed) {
            graph.Push(pushed % 220 == 0 ? 40.0f : -40.0f);
        }
        EXPECT_EQ(graph.oldest, state.oldest) << state.pushes;
        EXPECT_EQ(graph.next, state.next) << state.pushes;
        const std::vector<DrawCall> curve = CurveOf(graph);
        // 219 values are joined by 218 lines, which run from x 522 to 522 + 218 = 740.
        ASSERT_EQ(curve.size(), 218u) << state.pushes;
        EXPECT_EQ((std::vector<int>{curve.front().x1, curve.front().y1, curve.back().x2, curve.back().y2}),
                  (std::vector<int>{522, state.oldestRow, 740, state.newestRow}))
            << state.pushes;
    }
}

TEST(GraphTest, ToggleEnabledFlipsAndSetEnabledSets) {
    Graph graph = AccelerationGraph();
    graph.ToggleEnabled();
    EXPECT_TRUE(graph.enabled);
    graph.ToggleEnabled();
    EXPECT_FALSE(graph.enabled);
    graph.SetEnabled(true);
    // Setting the same state twice tells SetEnabled apart from a toggle, which would switch the
    // graph off again.
    graph.SetEnabled(true);
    EXPECT_TRUE(graph.enabled);
}

}  // namespace

namespace {

// The readout of a graph holding 5, 100 (above the range) and -7, pushed at ticks 10, 10 and
// 40, read at tick 70.
Graph GraphWithKnownValues() {
    Graph graph = AccelerationGraph();
    graph.SetEnabled(true);
    // A value gets its age from the clock set before its Push. At 60 ticks a second, 70 - 10 ticks
    // read as 1.00 s and 70 - 40 as 0.50 s.
    graph.SetClock(10);
    graph.Push(5.0f);
    graph.Push(100.0f);
    graph.SetClock(40);
    graph.Push(-7.0f);
    graph.SetClock(70);
    return graph;
}

struct ReadoutCase {
    int x, y;
    std::string value, age;  // empty: nothing drawn
    int textLeft;
};

TEST(GraphReadout, ShowsTheTrueValueAndAgeOfTheSampleUnderThePointer) {
    // The column picks the sample: x 522 is the oldest, and each pixel to the right is one sample
    // newer. The height only has to be within the graph's rectangle, y 0 to 189, not within the
    // plot. The texts start 4 pixels right of the hairline.
    const ReadoutCase cases[] = {
        {522, 100, "5", "1.00 s ago", 526},      // the oldest sample, at the plot's left edge
        {523, 0, "100", "1.00 s ago", 527},      // clamped to the top row, read as it came
        {524, 189, "-7", "0.50 s ago", 528},     // the rectangle's last row
        {525, 100, "", "", 0},                   // right of the newest sample
        {521, 100, "", "", 0},                   // left of the plot
        {523, 190, "", "", 0},                   // below the rectangle
        {523, -1, "", "", 0},                    // above it
    };
    const Graph graph = GraphWithKnownValues();
    for (const ReadoutCase& c : cases) {
        DrawCapture capture;
        graph.DrawReadout(c.x, c.y);
        const auto lines = capture.Of(DrawCall::Kind::Line);
        const auto texts = capture.Of(DrawCall::Kind::Text);
        if (c.value.empty()) {
            EXPECT_TRUE(capture.Calls().empty()) << c.x << "," << c.y;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].color, (Color{255, 255, 0}));
        // The hairline spans the plot whatever the pointer's height, from row 10 to 179.
        EXPECT_EQ(std::vector<int>({lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2}),
                  std::vector<int>({c.x, 10, c.x, 179}));
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, c.value);
        EXPECT_EQ(texts[1].text, c.age);
        EXPECT_EQ(texts[0].x1, c.textLeft);
        EXPECT_EQ(texts[1].y1, texts[0].y1 + 15);
    }
}

TEST(GraphReadout, StaysInsideThePlotAndNeedsAnEnabledGraph) {
    Graph graph = AccelerationGraph();
    graph.SetEnabled(true);
    // More pushes than slots, so the ring is full and the newest sample sits at 740.
    PushTimes(graph, 300, -123.456f);
    DrawCapture capture;
    graph.DrawReadout(740, 50);  // the newest sample, at the right edge
    const auto texts = capture.Of(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "-123.456");
    // The longer text, the age, has 10 characters of 8 pixels. To the right of the hairline it
    // would reach 744 + 80 = 824, past the plot's end at 742, so both texts go to the left.
    EXPECT_EQ(texts[0].x1, 740 - 4 - 10 * 8) << "left of the hairline";
    // Without this the calls of the first readout would still be counted below.
    capture.Clear();
    graph.SetEnabled(false);
    graph.DrawReadout(740, 50);
    EXPECT_TRUE(capture.Calls().empty());
}

}  // namespace
