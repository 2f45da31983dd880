#pragma once

#include "picture.h"

// The three pictures of the figure, 128 x 128: the head's front, smiling or frowning
// (the frown shows while the elbow angle exceeds the shoulder angle), and the emblem on
// the front of the torso.
Picture DrawSmiley();
Picture DrawNotSmiley();
Picture DrawBigRed();
