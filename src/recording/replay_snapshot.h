#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/vector3.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "sensor/frame_decoder.h"

// Everything a replay's bytes change in the model, copied out of the program's objects and put
// back exactly, so that a replay can be rewound and played forward again bit for bit. What the
// user switches (graphs shown or enabled, the camera) is not part of it.
struct ReplaySnapshot {
    struct Motion {
        Vector3 position;
        Vector3 velocity;
        Vector3 acceleration;
        float phi;
        float theta;
        float psi;
    };
    struct Turn {
        float avgAccX;
        float accRing[4];
        int ringIndex;
        int quietCount;
        bool blockNegative;
        bool blockPositive;
        LowerArm::FilterMemory filter;
    };
    // A graph's contents: its rows with their values and ages, and its min/max tracking.
    struct Chart {
        std::vector<std::int32_t> rows;
        std::vector<float> values;
        std::vector<std::uint64_t> ages;  // the graph's clock less each row's push tick
        std::int32_t oldest;
        std::int32_t next;
        float seenMax;
        float seenMin;
        bool warmedUp;
        char rangeText[40];
    };

    FrameDecoder decoder;
    SensorFrame frame;
    Motion upper;
    Motion lower;
    Turn turn;
    std::array<Chart, 12> charts;
    std::uint64_t line;
    std::uint64_t frames;
    std::uint64_t clock;  // the graphs' clock

    static ReplaySnapshot Capture();
    void Restore() const { RestoreAt(clock); }
    // Restored with the graphs' clock at `graphClock`, their samples as old as they were.
    void RestoreAt(std::uint64_t graphClock) const;
};

// The figure's posed corners and angles.
struct FigurePose {
    Vector3 boxCorners[Figure::kBoxCount][Figure::kCornerCount];
    float shoulderPhi;
    float shoulderTheta;
    float elbowPhi;
    float elbowPsi;

    static FigurePose Of(const Figure& posed);
    void PutInto(Figure& posed) const;
    // Of the program's figure.
    static FigurePose Capture();
    void Restore() const;
};
