#pragma once

#include <functional>
#include <string>
#include <vector>

#include "recording_study.h"

// Studies the recordings one after another, in the order named: the arm model's high-pass
// filter is one for the whole program, so two recordings cannot be played side by side.
// `progress` is called now and then with the share of all the recordings' bytes read so far,
// 0 to 1.
std::vector<RecordingStudy> StudyAll(const std::vector<std::string>& paths,
                                     const std::function<void(double share)>& progress);
