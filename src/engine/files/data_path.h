#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Finds a data file named relative to the working directory, Windows separators allowed
// ("Images\\Smiley.bmp"). Tries the working directory first, then the folder of the running
// executable, then its parent folder (a program in build/ next to Images/), then the data
// folder of an installed program (share/tarvane beside its bin folder). Returns the first
// existing path, or the converted relative path when none exists.
std::string FindDataFile(std::string_view relativePath);

// The folder of the running executable; empty when it cannot be found out.
std::filesystem::path ExecutableFolder();
