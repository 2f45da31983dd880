/*
 * Writes each tick's bytes as a line of text to a fixed working file, and feeds a recorded file
 * back through the same byteBuffer and byteCount. The button actions move recordingState between
 * Idle, Recording and Replaying, and switch the buttons to match. Saving ends the recording and
 * copies the working file to the chosen path.
 */
#include "app/recording.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/app_options.h"
#include "app/app_state.h"
#include "console.h"
#include "engine/platform.h"
#include "ui/button.h"

const char* const kWorkingLogName = "accLogFile_do_not_touch.txt";

namespace {

// Shows a file dialog with the remembered name. false when cancelled or when no dialog
// could be shown (the console says why); the remembered name then stays as it was.
bool AskForPath(DialogKind kind) {
    // With no owner there is no one to ask, so this counts as a cancel, without a console line.
    if (fileDialog.owner == nullptr) return false;
    const DialogAnswer answer = fileDialog.owner->AskPath(kind, fileDialog.fileName);
    if (!answer.error.empty()) {
        debugConsole->PrintLine("%s", answer.error.c_str());
        return false;
    }
    if (!answer.confirmed) return false;
    fileDialog.fileName = answer.path;
    return true;
}

// A recording that cannot be stored (a full disk) is said once, not once per tick.
bool writeFailureReported = false;

void ReportWriteFailure() {
    // StartLogAction clears the flag, so each new recording can report its first failure again.
    if (writeFailureReported) return;
    writeFailureReported = true;
    debugConsole->PrintLine("Could not write %s: %s", kWorkingLogName, std::strerror(errno));
}

void CopyWorkingFile(const std::string& destination) {
    std::error_code error;
    std::filesystem::copy_file(kWorkingLogName, destination,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        debugConsole->PrintLine("Could not save %s to %s: %s", kWorkingLogName,
                                destination.c_str(), error.message().c_str());
    }
}

}  // namespace

void ReplayStep() {
    // The end is known only after a read, so the read that meets it is not counted in
    // replayLineNumber but closes the file and gives back the start and run buttons.
    byteCount = static_cast<std::uint32_t>(recordingFile.ReadRecord(byteBuffer));
    if (!recordingFile.AtEnd()) {
        ++replayLineNumber;
        return;
    }
    recordingFile.Close();
    replayFinished = true;
    recordingState = RecordingState::Idle;
    startLogButton->Enable();
    runLogButton->Enable();
}

void RecordStep() {
    // A tick without bytes leaves no line, so line numbers in a recording count ticks with data,
    // not all ticks.
    if (byteCount == 0 || !recordingFile.IsOpen()) return;
    bool written = true;
    for (std::uint32_t i = 0; i < byteCount; ++i) {
        // Write stands left of && so that it runs for every byte, even after one has failed. The
        // bytes 10 and 255 become the line "10 255 ".
        written = recordingFile.Write("%d ", static_cast<unsigned>(byteBuffer[i])) && written;
    }
    written = recordingFile.Write("\n") && written;
    if (!written) ReportWriteFailure();
}

void StartLogAction() {
    writeFailureReported = false;
    if (!recordingFile.OpenWrite(kWorkingLogName)) {
        debugConsole->PrintLine("Could not create %s: %s", kWorkingLogName, std::strerror(errno));
    }
    recordingState = RecordingState::Recording;
    replayFinished = false;
    saveLogButton->Enable();
}

void SaveLogAction() {
    // Asking comes first: after a cancel the file is still open and the recording goes on.
    if (!AskForPath(DialogKind::Save)) return;
    // The file is closed before the copy so that the copy is taken from a finished recording. A
    // failed close is reported, and the copy is still tried.
    if (!recordingFile.Close()) ReportWriteFailure();
    recordingState = RecordingState::Idle;
    replayFinished = false;
    saveLogButton->Disable();
    CopyWorkingFile(fileDialog.fileName);
}

void RunLogAction() {
    if (AskForPath(DialogKind::Open)) StartReplay(fileDialog.fileName);
}

void StartReplay(const std::string& path) {
    if (!recordingFile.OpenRead(path.c_str())) {
        debugConsole->PrintLine("Could not open %s: %s", path.c_str(), std::strerror(errno));
    }
    recordingState = RecordingState::Replaying;
    replayFinished = false;
    replayLineNumber = 0;
    replayFrameNumber = 0;
    startLogButton->Disable();
    saveLogButton->Disable();
    runLogButton->Disable();
}

void StartPendingReplay() {
    if (appOptions.replayFile.empty()) return;
    const std::string path = appOptions.replayFile;
    // The option is emptied before the replay starts, so a later call returns at once; the local
    // copy keeps the path past the clearing.
    appOptions.replayFile.clear();
    fileDialog.fileName = path;
    StartReplay(path);
}
