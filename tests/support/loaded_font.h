#pragma once

#include "engine/text/font.h"

// The default font, loaded once for the test program; a failed load fails the calling test.
const Font& LoadedFont();
