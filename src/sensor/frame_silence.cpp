/*
 * Counts consecutive ticks without a frame and reports only the changes into and out of silence.
 */
#include "sensor/frame_silence.h"

FrameSilence::Change FrameSilence::Tick(std::uint32_t frames) {
    if (frames > 0) {
        // Saved first, because Restart clears silent.
        const bool wasSilent = silent;
        Restart();
        return wasSilent ? Change::Ended : Change::None;
    }
    if (silent) return Change::None;
    if (++quietTicks < limitTicks) return Change::None;
    silent = true;
    return Change::Began;
}

void FrameSilence::Restart() {
    quietTicks = 0;
    silent = false;
}
