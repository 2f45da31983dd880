#pragma once

#include <functional>
#include <string>
#include <vector>

#include "recording_study.h"

// Studies the recordings side by side, as many at a time as there are cores, and gives them
// back in the order named. `progress` is called now and then on the calling thread with the
// share of all the recordings' bytes read so far, 0 to 1.
std::vector<RecordingStudy> StudyAll(const std::vector<std::string>& paths,
                                     const std::function<void(double share)>& progress);
