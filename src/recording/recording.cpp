#include "recording/recording.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/app_options.h"
#include "app/app_state.h"
#include "app/path_text.h"
#include "app/serial_link.h"
#include "console.h"
#include "engine/files/file_facts.h"
#include "engine/platform/platform.h"
#include "recording/replay_transport.h"
#include "recording/take_reader.h"
#include "recording/take_rotation.h"
#include "recording/session_marks.h"
#include "ui/button.h"
#include "ui/count_text.h"

const char* const kWorkingLogName = "accLogFile_do_not_touch.txt";
const char* const kConsoleLogName = "consoleLog.txt";

namespace {

// What the last "Start Log", "Save Log" or "Run Log" reported: the next one makes it stale.
const char* const kActionNotice = "recording action";

// Said on the console and where the user looks.
void Report(const std::string& text) {
    debugConsole->PrintLine("%s", text.c_str());
    notices.Flash(text, kActionNotice);
}

// Shows a file dialog with the remembered name. false when cancelled or when no dialog
// could be shown (the console says why); the remembered name then stays as it was.
bool AskForPath(DialogKind kind) {
    if (fileDialog.owner == nullptr) return false;
    // The dialog holds the tick for as long as the user takes: what the tick has so far goes
    // out first, and the line is read meanwhile.
    FlushTickOutput();
    ReadSensorLineWhileTheTickWaits();
    const DialogAnswer answer = fileDialog.owner->AskPath(kind, fileDialog.fileName);
    if (!answer.error.empty()) {
        debugConsole->PrintLine("%s", answer.error.c_str());
        return false;
    }
    if (!answer.confirmed) return false;
    fileDialog.fileName = answer.path;
    return true;
}

const char* const kIncompleteNotice = "recording incomplete";

// Why the recording in progress could not all be stored (a full disk); empty while it could.
// Said once, not once per tick, and shown for as long as that recording lasts.
std::string writeFailure;

// The take this run recorded into the working file: which file it is, and whether every line
// counted reached it, so that the next Start Log need not read the lines back.
FileFacts takeOfThisRun;
bool takeOfThisRunWhole = false;

void NoteWriteFailure() {
    takeOfThisRunWhole = false;
    if (!writeFailure.empty()) return;
    writeFailure = std::strerror(errno);
    const std::string text = std::string("Could not write ") + kWorkingLogName + ": " + writeFailure;
    debugConsole->PrintLine("%s", text.c_str());
    notices.Show(kIncompleteNotice, "Recording incomplete: " + text);
}

void ForgetWriteFailure() {
    writeFailure.clear();
    notices.Clear(kIncompleteNotice);
}

// The take in progress; frames are counted from the live count when it began.
RecordingProgress progress;
std::uint64_t framesBefore = 0;

// The characters "%d " writes for a byte.
std::uint64_t RecordedWidth(std::uint8_t byte) { return byte < 10 ? 2 : byte < 100 ? 3 : 4; }

// The take being recorded, read back through the file itself.
TakeReader takeReader;

// "12.3 s": one line a tick, tenths cut as the replay's clock cuts them.
std::string TakeLength(std::uint64_t lines) { return SecondsText(lines) + " s"; }

void SaveWorkingFileAs(const std::string& destination) {
    std::string reason;
    const RecordingProgress saved = RecordingSoFar();
    if (!takeReader.CopyInto(destination, reason)) {
        Report(PathMessage(std::string("Could not save ") + kWorkingLogName + " to ", destination, ": " + reason));
        return;
    }
    sessionMarks.SaveBeside(destination);
    if (!writeFailure.empty()) {
        Report(PathMessage("Saved ", destination,
                           ", but it is incomplete: the recording could not all be written (" + writeFailure + ")"));
    } else {
        Report(PathMessage("Saved " + TakeLength(saved.ticks) + " (" + GroupedNumber(saved.frames) + " frames) to ",
                           destination, ""));
    }
}

const char* const kTakeGoneNotice = "working file gone";

// Whether the working file's name still leads somewhere; while it does not the take lives only
// in the file the program holds open.
bool WorkingFileNamed() {
    std::error_code error;
    return std::filesystem::exists(kWorkingLogName, error);
}

std::string TakeGoneText() {
    std::error_code error;
    const bool folderThere = !std::filesystem::current_path(error).empty() && !error;
    const std::string what = !folderThere ? std::string("The working folder is gone")
                                   : std::string(kWorkingLogName) + " is gone from the working folder";
    return what + ": recording goes on, and Save Log saves the whole take";
}

// What was recorded so far reaches the file; a failure is noted for Save Log to say.
void FlushRecording() {
    if (recordingState == RecordingState::Recording && !recordingFile.Flush()) NoteWriteFailure();
}

bool TakeInProgressHoldsData() {
    FlushRecording();
    return takeReader.HoldsData();
}

// This run's take as counted while it was written, while the name leads to it as it was left;
// an earlier run's, or a file changed or put in its place meanwhile, is read.
std::uint64_t PreviousTakeLines() {
    FlushRecording();
    const FileFacts now = FileFactsOf(kWorkingLogName);
    if (takeOfThisRunWhole && now.SameFileAs(takeOfThisRun) && now.size == progress.bytes) return recordedLineCount;
    return RecordedLines(kWorkingLogName);
}

// A take in the working file, this run's or an earlier one's, moves aside before the file is
// emptied. false (said why) when it could not: the file must then not be emptied.
bool KeepPreviousTake() {
    const std::uint64_t lines = PreviousTakeLines();
    if (lines == 0) return true;
    std::string reason;
    const std::string keptName = KeptTakeName(kWorkingLogName, 1);
    if (!KeepTakeAside(kWorkingLogName, reason)) {
        // Where the working file could not be written either, that is what stops a new take.
        const std::ofstream writable(kWorkingLogName, std::ios::app);
        Report(writable ? "Could not keep the previous take as " + keptName + " (" + reason +
                              "), so it was not started over"
                        : std::string("Could not create ") + kWorkingLogName + ": " + std::strerror(errno));
        return false;
    }
    Report("The previous take (" + TakeLength(lines) + ") is kept as " + keptName);
    return true;
}

}  // namespace

void WatchWorkingFile() {
    static bool told = false;
    if (recordingState != RecordingState::Recording || WorkingFileNamed()) {
        if (told) notices.Clear(kTakeGoneNotice);
        told = false;
        return;
    }
    if (told) return;
    told = true;
    const std::string text = TakeGoneText();
    debugConsole->PrintLine("%s", text.c_str());
    notices.Show(kTakeGoneNotice, text);
}

void FlushTickOutput() {
    FlushRecording();
    debugConsole->Flush();
}

void ReplayStep() {
    byteCount = static_cast<std::uint32_t>(recordingFile.ReadRecord(byteBuffer, kReplayBytesPerTick));
    if (recordingFile.LineUnfinished()) return;
    if (!recordingFile.AtEnd()) {
        ++replayLineNumber;
        return;
    }
    EndReplay();
}

void EndReplay() {
    recordingFile.Close();
    replayFinished = true;
    recordingState = RecordingState::Idle;
    startLogButton->Enable();
    runLogButton->Enable();
    replayTransport.End();
    sessionMarks.Finish();
}

RecordingProgress RecordingSoFar() {
    RecordingProgress now = progress;
    now.frames = liveFrameNumber - framesBefore;
    return now;
}

void RecordStep() {
    ++progress.ticks;
    if (byteCount == 0 || !recordingFile.IsOpen()) return;
    bool written = true;
    for (std::uint32_t i = 0; i < byteCount; ++i) {
        written = recordingFile.Write("%d ", static_cast<unsigned>(byteBuffer[i])) && written;
        progress.bytes += RecordedWidth(byteBuffer[i]);
    }
    written = recordingFile.Write("\n") && written;
    ++recordedLineCount;
    progress.bytes += 1;
    if (!written) NoteWriteFailure();
}

void StartLogAction() {
    notices.Clear(kActionNotice);
    // The take in progress could not be moved aside by a name that leads nowhere.
    if (recordingState == RecordingState::Recording && !WorkingFileNamed() && TakeInProgressHoldsData()) {
        Report(TakeGoneText() + "; save it before starting a new one");
        return;
    }
    if (!KeepPreviousTake()) return;
    ForgetWriteFailure();
    takeOfThisRunWhole = false;
    if (!recordingFile.OpenWrite(kWorkingLogName) || !takeReader.Open(kWorkingLogName)) {
        // No recording without its file: a later "Save Log" would copy a stale one.
        Report(std::string("Could not create ") + kWorkingLogName + ": " + std::strerror(errno));
        recordingFile.Close();
        recordingState = RecordingState::Idle;
        saveLogButton->Disable();
        sessionMarks.Finish();
        return;
    }
    recordedLineCount = 0;
    takeOfThisRun = FileFactsOf(kWorkingLogName);
    takeOfThisRunWhole = takeOfThisRun.regular;
    sessionMarks.StartRecording();
    recordingState = RecordingState::Recording;
    replayFinished = false;
    saveLogButton->Enable();
    progress = RecordingProgress();
    framesBefore = liveFrameNumber;
}

void SaveLogAction() {
    if (!AskForPath(DialogKind::Save)) return;
    notices.Clear(kActionNotice);
    if (!recordingFile.Close()) NoteWriteFailure();
    recordingState = RecordingState::Idle;
    replayFinished = false;
    saveLogButton->Disable();
    SaveWorkingFileAs(fileDialog.fileName);
    takeReader.Close();
    sessionMarks.Finish();
    ForgetWriteFailure();
}

void RunLogAction() {
    if (AskForPath(DialogKind::Open)) StartReplay(fileDialog.fileName);
}

void StartReplay(const std::string& path) {
    notices.Clear(kActionNotice);
    if (!recordingFile.OpenRead(path.c_str())) {
        Report(PathMessage("Could not open ", path, ": " + recordingFile.OpenFailure()));
    }
    recordingState = RecordingState::Replaying;
    replayFinished = false;
    replayLineNumber = 0;
    replayFrameNumber = 0;
    sessionMarks.StartReplay(path);
    startLogButton->Disable();
    saveLogButton->Disable();
    runLogButton->Disable();
    replayTransport.Begin(path, EndReplay);
}

void StartPendingReplay() {
    if (appOptions.replayFile.empty()) return;
    const std::string path = appOptions.replayFile;
    appOptions.replayFile.clear();
    fileDialog.fileName = path;
    StartReplay(path);
    replayTransport.Configure({appOptions.replaySpeed, appOptions.replayStartLine, appOptions.replayPaused});
}
