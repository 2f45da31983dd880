#pragma once

#include <cstdint>
#include <vector>

// A strip chart of one quantity: each pushed value becomes a screen row at once, the rows are
// kept in a ring as wide as the plot, and the curve grows from the left edge and then scrolls.
// The rectangle must be at least 22 pixels wide and 21 high, and lowValue < highValue.
class Graph {
public:
    Graph(const char* label, float lowValue, float highValue, int left, int top, int right, int bottom);

    void Push(float v);
    void Draw() const;
    // The hairline and the value and age of the sample under the pointer, when the pointer is
    // over the enabled graph's rectangle and a sample lies under it; nothing otherwise.
    void DrawReadout(int pointerX, int pointerY) const;
    // The tick that pushes are stamped with and ages are counted to.
    void SetClock(std::uint64_t tick) { clock = tick; }
    void ToggleEnabled() { enabled = !enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // Values pushed before this ring index is reached are not tracked, so the range text starts
    // once the curve has settled.
    static constexpr std::int32_t kWarmUpIndex = 60;

    std::vector<std::int32_t> rows;  // capacity slots: the screen row of the value last written
    std::vector<float> values;       // beside each row: the value itself, unclamped
    std::vector<std::uint64_t> pushTicks;  // beside each row: the clock when it was pushed
    std::uint64_t clock = 0;
    std::int32_t capacity;           // ring size; a full ring holds capacity - 1 values
    std::int32_t oldest = 0;
    std::int32_t next = 0;
    std::int32_t innerLeft;
    std::int32_t innerTop;
    std::int32_t innerRight;
    std::int32_t innerBottom;
    std::int32_t plotHeight;
    std::int32_t centreX;
    std::int32_t centreY;
    float lowValue;   // drawn at the bottom
    float highValue;  // drawn at the top
    float valueSpan;
    float seenMax;  // largest tracked value; starts at lowValue
    float seenMin;  // smallest tracked value; starts at highValue
    bool enabled = false;
    bool warmedUp = false;
    char labelText[20];
    char highText[10];
    char lowText[10];
    char capacityText[10];
    char rangeText[40];

private:
    mutable std::vector<std::int32_t> curve;  // the ring's rows from the oldest, as last drawn
    std::int32_t StoredCount() const;
    bool SampleUnder(int pointerX, int pointerY, std::int32_t& index) const;
    int ReadoutLeft(int pointerX, int width) const;
    void Track(float v);
    void PrintRange();
};
