#pragma once

#include <string>

// The line the program adds after "<port> Configuration Error: 2" for a port that does not
// exist; it lists the machine's own ports.
std::string MissingPortWords(const std::string& port);
