#pragma once

#include <string>

// Copies `source` to `target` through a temporary file beside the target, renamed into place
// once complete: a copy that fails (a full disk) leaves the target as it was. A link is kept
// and the file it points at replaced. false with the reason in words.
bool CopyIntoPlace(const std::string& source, const std::string& target, std::string& reason);
