#pragma once

#include <string>

#include "frame_source.h"

// Writes frames as the system would have recorded them: the bytes that arrived in each
// 1/60 s tick on one line, each as "%d ", then "\n"; ticks without bytes write nothing.
// False, with a message in error, when the file cannot be written.
bool WriteRecording(const SimOptions& options, FrameSource& source, std::string& error);
