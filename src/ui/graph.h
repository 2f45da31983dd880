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
    void ToggleEnabled() { enabled = !enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // Values pushed before this ring index is reached are not tracked, so the range text starts
    // once the curve has settled.
    static constexpr std::int32_t kWarmUpIndex = 60;

    std::vector<std::int32_t> rows;  // capacity slots: the screen row of the value last written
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
    std::int32_t StoredCount() const;
    void Track(float v);
    void PrintRange();
};
