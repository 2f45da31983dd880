#pragma once

#include "picture.h"

// The three pictures of the figure, 128 x 128: the head's front while the arm is down or
// level, the head's front while the forearm is raised above the upper arm, and the
// emblem on the front of the torso.
Picture DrawSmiley();
Picture DrawNotSmiley();
Picture DrawBigRed();
