#pragma once

#include <string>

// A message naming a path, `before` + path + `after`: the path whole when the message fits a
// console line, as it almost always does. A path of thousands of characters would push the
// reason after it off the line, so then the path's middle gives way to "...", as much of it
// as the line needs.
std::string PathMessage(const std::string& before, const std::string& path, const std::string& after);
