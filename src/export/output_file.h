#pragma once

#include <cstdio>
#include <string>

#include "export/file_beside.h"

// Where an export goes. A regular file or a new path is written beside its target and renamed
// into place once complete, so a failed export leaves what was there, and a stop signal
// removes the unfinished file; standard output, devices and FIFOs are written directly.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `path` empty means standard output. Refuses an output that is the recording itself.
    bool Open(const std::string& path, const std::string& recordingPath, std::string& error);
    std::FILE* Stream() const { return stream; }
    // Closes the stream and puts the file in place; false with the reason when that fails.
    bool Commit(std::string& error);

private:
    bool OpenBeside(const std::string& target, std::string& error);

    std::FILE* stream = nullptr;
    FileBeside beside;
    bool writingBeside = false;
};
