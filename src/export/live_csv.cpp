/*
 * Gathers a tick's rows as text and hands them to a queued writer in one block at the tick's end.
 * Open leaves the header in that text, so it goes out ahead of the first rows. Refused blocks are
 * counted and reported; a write failure discards the writer.
 */
#include "export/live_csv.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/kept_files.h"
#include "app/path_text.h"
#include "console.h"

LiveCsv liveCsv;

namespace {

const char* const kDroppedNotice = "csv rows dropped";

}  // namespace

bool LiveCsv::Open(const std::string& name, const std::string& replayPath, std::string& error) {
    std::vector<KeptFile> kept = {{replayPath, "the recording to replay"}};
    for (KeptFile& working : WorkingFiles()) kept.push_back(std::move(working));
    error = RefusalToReplace("--csv", name, kept);
    if (!error.empty()) return false;
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = PathMessage("cannot create ", name, std::string(": ") + std::strerror(errno));
        return false;
    }
    writer = std::make_unique<QueuedWriter>(descriptor, kMostQueuedRows);
    path = name;
    text = kCsvHeader;
    return true;
}

void LiveCsv::Add(const CsvRow& row) {
    // Grows the text by the longest possible row, then cuts it back to the end FormatCsvRow
    // returns.
    const std::size_t used = text.size();
    text.resize(used + kLongestCsvRow);
    text.resize(static_cast<std::size_t>(FormatCsvRow(row, text.data() + used) - text.data()));
    ++textRows;
}

bool LiveCsv::EndTick(std::string& error) {
    if (writer == nullptr) return true;
    if (!text.empty()) {
        const std::size_t rows = textRows;
        const bool handed = writer->Hand(std::move(text), rows);
        // CountDropped reads the flag as the previous tick left it, so the flag is set only
        // afterwards.
        if (!handed) CountDropped(rows);
        dropping = !handed;
    }
    // The move leaves the string's content unspecified, so it is emptied before more rows are
    // appended.
    text.clear();
    textRows = 0;
    const int failure = writer->Failure();
    if (failure == 0) return true;
    error = std::strerror(failure);
    writer.reset();
    return false;
}

// Said on the console once a run of drops begins; the notice keeps the count for the rest of
// the run.
void LiveCsv::CountDropped(std::size_t tickRows) {
    droppedRows += tickRows;
    const std::string count = std::to_string(droppedRows);
    // Consecutive ticks dropping 3 and then 2 rows print one console line, with 3; the notice is
    // shown again with 5.
    if (!dropping) {
        const std::string line = PathMessage("The reader of ", path,
                                             " is not keeping up: " + count + " rows dropped so far, the file is incomplete");
        debugConsole->PrintLine("%s", line.c_str());
    }
    notices.Show(kDroppedNotice,
                 PathMessage("", path, " is incomplete: " + count + " rows dropped while its reader did not keep up"));
}
