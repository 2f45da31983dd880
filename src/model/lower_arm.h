#pragma once

#include "engine/vector3.h"
#include "model/segment.h"

// The segment driven by the lower-arm accelerometer. Besides its tilt (phi, theta in
// radians) it turns its x acceleration into a turn rate (velocity.x) and integrates that
// into the turn angle psi, within a quarter turn each way. Its position lies at its length
// (120) from the upper arm.
class LowerArm : public Segment {
public:
    // The length passed in is replaced by 120. Also resets the high-pass filter, which is
    // shared by every lower arm.
    LowerArm(Vector3 position, int length, Segment* parent);

    // v: the raw readings of the lower-arm channels as x, y, z; one sample.
    void Update(Vector3 v);
    // Filter, average, respond, damp, lock and integrate the turn from acceleration.x.
    void UpdateTurn();
    // Segment::Reset plus the running mean and the quiet count. The locks and the filter's
    // memory carry over on purpose.
    void Reset();

    // The high-pass filter's memory, which every lower arm shares; kept and put back by
    // whoever must rewind the model exactly.
    struct FilterMemory {
        float prevIn;
        float prevOut;
        float coefficient;
    };
    static FilterMemory Filter();
    static void SetFilter(const FilterMemory& memory);

    float avgAccX = 0.0f;
    float accRing[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int ringIndex = 0;
    int quietCount = 0;
    bool blockNegative = false;
    bool blockPositive = false;

private:
    void UpdateMean(float filteredX);
    float RespondToMean(float rate) const;
    float DampWhenQuiet(float rate);
    void UpdateLocks(float rate);
    float ApplyLocks(float rate) const;
    void PlaceEndPoint();
};
