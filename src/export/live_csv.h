#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "export/csv_row.h"
#include "export/queued_writer.h"

// The model's numbers as CSV while the program runs, one row per decoded frame, in the
// export's columns. The rows of a tick go out at the end of that tick, written on a thread of
// their own: a reader that stalls never holds the tick. Rows that find its queue full are
// dropped and counted, and the console and a notice say the file is incomplete.
class LiveCsv {
public:
    // Over a minute of the line's frames, about 107 a second at most.
    static constexpr std::size_t kMostQueuedRows = 8192;

    // Creates the file (or empties it) and starts it with the header. Refuses the recording
    // that is to be replayed and the program's own working files, which it would empty.
    bool Open(const std::string& path, const std::string& replayPath, std::string& error);
    bool IsOpen() const { return writer != nullptr; }
    void Add(const CsvRow& row);
    // Hands the tick's rows on. The first write that fails closes the file and returns false
    // with the reason; the rows from then on are dropped.
    bool EndTick(std::string& error);
    const std::string& Path() const { return path; }
    // Rows dropped for a reader that did not keep up.
    std::uint64_t DroppedRows() const { return droppedRows; }

private:
    void CountDropped(std::size_t tickRows);

    std::unique_ptr<QueuedWriter> writer;
    std::string path;
    std::string text;  // this tick's rows
    std::size_t textRows = 0;
    std::uint64_t droppedRows = 0;
    bool dropping = false;  // the last tick's rows were dropped
};

extern LiveCsv liveCsv;
