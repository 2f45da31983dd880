#pragma once

#include "picture.h"

// Colours the figure's pictures and the icon share.
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kFaceYellow{255, 215, 0};
inline constexpr Rgb kEmblemRed{255, 0, 0};
