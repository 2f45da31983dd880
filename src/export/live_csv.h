#pragma once

#include <cstdio>
#include <string>

#include "export/csv_row.h"

// The model's numbers as CSV while the program runs, one row per decoded frame, in the
// export's columns. The rows of a tick reach the file at the end of that tick.
class LiveCsv {
public:
    LiveCsv() = default;
    ~LiveCsv();
    LiveCsv(const LiveCsv&) = delete;
    LiveCsv& operator=(const LiveCsv&) = delete;

    // Creates the file (or empties it) and starts it with the header. Refuses the recording
    // that is to be replayed and the program's own working files, which it would empty.
    bool Open(const std::string& path, const std::string& replayPath, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    void Add(const CsvRow& row);
    // Writes the tick's rows. The first write that fails closes the file and returns false
    // with the reason; the rows from then on are dropped.
    bool EndTick(std::string& error);
    const std::string& Path() const { return path; }

private:
    std::FILE* file = nullptr;
    std::string path;
    std::string text;  // this tick's rows
};

extern LiveCsv liveCsv;
