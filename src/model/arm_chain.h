#pragma once

#include "engine/vector3.h"

// Where the program's three segments start and the lengths they are given, shared by the
// application's chain and the export's, so that a recording exports as it replays.
struct SegmentStart {
    Vector3 position;
    int length;
};

inline constexpr SegmentStart kRootStart{Vector3(0.0f, 0.0f, 0.0f), 0};
inline constexpr SegmentStart kUpperArmStart{Vector3(0.0f, 0.0f, -30.0f), 30};
inline constexpr SegmentStart kLowerArmStart{Vector3(0.0f, -60.0f, -30.0f), 30};
