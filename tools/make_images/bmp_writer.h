#pragma once

#include <string>

#include "picture.h"

// Writes the picture as an uncompressed 24-bit Windows bitmap (bottom-up rows, each padded
// to four bytes). false with the reason in `error` when the file cannot be written.
bool WriteBmp24(const std::string& path, const Picture& picture, std::string& error);
