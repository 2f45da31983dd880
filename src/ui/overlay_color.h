#pragma once

#include "engine/color.h"

// The dark backing of what is laid over the view and the charts (notices, the transport bar,
// the "paused" marker, a chart's readout), so that they read alike and stand out from both.
constexpr Color kOverlayBacking{20, 20, 24};
