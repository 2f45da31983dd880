#pragma once

#include "engine/draw/draw_recorder.h"
#include "engine/gamex.h"

// Records what GameX draws while it lives, for tests of widgets' Draw operations.
class DrawCapture {
public:
    DrawCapture() { GameX.Draw().SetRecorder(&recorder); }
    ~DrawCapture() { GameX.Draw().SetRecorder(nullptr); }
    DrawCapture(const DrawCapture&) = delete;
    DrawCapture& operator=(const DrawCapture&) = delete;

    const std::vector<DrawCall>& Calls() const { return recorder.calls; }
    std::vector<DrawCall> Of(DrawCall::Kind kind) const { return recorder.Of(kind); }
    void Clear() { recorder.calls.clear(); }

private:
    DrawRecorder recorder;
};
