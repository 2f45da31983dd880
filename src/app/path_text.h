#pragma once

#include <string>

// A path as a message shows it: a path of thousands of characters would push the reason after
// it out of the message (and off the console's line), so its middle gives way to "...".
std::string PathText(const std::string& path);
