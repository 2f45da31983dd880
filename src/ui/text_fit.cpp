/*
 * Turns a pixel width into a character count and shortens text to such a count.
 */
#include "ui/text_fit.h"

#include <algorithm>

#include "console.h"

// A negative width gives 0, since a double of -1 or less has no defined cast to std::size_t.
std::size_t CharactersIn(int width) { return static_cast<std::size_t>(std::max(0.0, width / Console::kCharWidth)); }

std::string CutToFit(const std::string& text, std::size_t room) {
    if (text.size() <= room) return text;
    if (room <= 3) return text.substr(0, room);
    return text.substr(0, room - 3) + "...";
}
