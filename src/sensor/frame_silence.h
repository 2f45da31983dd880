#pragma once

#include <cstdint>

// Counts the ticks in which a working port delivered no complete frame, so that a port that
// opened but stays quiet (the wrong port, the sensor switched off) is reported once, and the
// report ends when frames come.
class FrameSilence {
public:
    static constexpr int limitTicks = 180;  // 3 s at 60 ticks a second

    enum class Change { None, Began, Ended };

    // One tick that read the port, with the frames completed from its bytes.
    Change Tick(std::uint32_t frames);
    // The port (re)opened or stopped working: count from nothing again.
    void Restart();
    bool Silent() const { return silent; }

private:
    int quietTicks = 0;
    bool silent = false;
};
