#pragma once

#include <string>

#include "ui/recording_bar.h"

// The recording state machine behind "Start Log", "Save Log" and "Run Log", and the two
// per-tick steps the tick runs for it.

// While replaying, in place of the port read: one recorded line into byteBuffer.
void ReplayStep();
// Ends the replay as the end of its data does.
void EndReplay();
// While recording, after the decoding: this tick's bytes as one line.
void RecordStep();
// The take in progress, or the last one once it stopped.
RecordingProgress RecordingSoFar();

// Each tick: while the working file's name leads nowhere (its folder deleted), a lasting
// notice says so, with the take still safe in the open file.
void WatchWorkingFile();

// At the end of each tick (and before a dialog holds it): the tick's recording line and console
// lines go to their files, one write each, so that a killed program loses at most one tick.
void FlushTickOutput();

void StartLogAction();
void SaveLogAction();
void RunLogAction();
// What a confirmed "Run Log" does with the chosen path.
void StartReplay(const std::string& path);
// Starts the replay asked for on the command line, once, where "Run Log" would act.
void StartPendingReplay();

extern const char* const kWorkingLogName;
// The console's copy in the working folder.
extern const char* const kConsoleLogName;
