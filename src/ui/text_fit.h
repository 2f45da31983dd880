#pragma once

#include <cstddef>
#include <string>

// Texts laid over the view are counted with the console's generous character width, so that
// they fit whatever the font.

// How many characters `width` pixels hold.
std::size_t CharactersIn(int width);
// The text, or its start and "..." in `room` characters (only its start when even "..." would
// not fit).
std::string CutToFit(const std::string& text, std::size_t room);
