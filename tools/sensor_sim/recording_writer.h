#pragma once

#include <csignal>
#include <string>

#include "frame_source.h"

// Writes frames as the system would have recorded them: the bytes that arrived in each
// 1/60 s tick on one line, each as "%d ", then "\n"; ticks without bytes write nothing.
// A stop request ends it after the frame in hand, with the file complete up to there.
// False, with a message in error, when the file cannot be written.
bool WriteRecording(const SimOptions& options, FrameSource& source,
                    const volatile std::sig_atomic_t& stopRequested, std::string& error);
