#pragma once

#include "picture.h"

// The program's icon, square, at any side: the same drawing at every size.
Picture DrawIcon(int side);
