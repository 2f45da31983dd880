#pragma once

#include <optional>
#include <string>

// `path` with a leading "~" (alone or before a '/') replaced by `home`; other paths as they
// are. Nothing when the path needs a home and `home` is empty. Desktop entries start programs
// without a shell, so the program does this itself.
std::optional<std::string> ExpandHome(const std::string& path, const std::string& home);

// Makes `path` (its "~" standing for $HOME) the working directory, creating it and its parents
// when missing. false with the reason in `error`.
bool EnterWorkFolder(const std::string& path, std::string& error);
