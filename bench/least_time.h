#pragma once

#include <algorithm>
#include <vector>

// The fastest of the repetitions (--benchmark_repetitions=N): on a machine shared with other
// work, the run that was disturbed least.
inline double LeastTime(const std::vector<double>& times) {
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}
