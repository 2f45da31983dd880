#pragma once

#include <string>
#include <vector>

// Whether the report would overwrite what it reads or write one file twice: an output that
// is one of the inputs (the same file by any path or link) or the same as another output.
// The clash in words, or empty when there is none.
std::string OutputClash(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);
