#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "engine/files/file_beside.h"

// Where an export goes. A regular file or a new path is written beside its target and renamed
// into place once complete, so a failed export leaves what was there, and a stop signal
// removes the unfinished file; standard output, devices and FIFOs are written directly.
class OutputFile {
public:
    // `kind` names what is written in the messages, as in "cannot write the CSV".
    explicit OutputFile(std::string kind = "CSV") : what(std::move(kind)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `path` empty means standard output. Refuses an output that is the recording itself.
    bool Open(const std::string& path, const std::string& recordingPath, std::string& error);
    std::FILE* Stream() const { return stream; }
    // Closes the stream and puts the file in place; false with the reason when that fails.
    bool Commit(std::string& error);
    // Whether the output is a file of its own until Commit, which can be rewritten in place.
    bool WritingBeside() const { return writingBeside; }

private:
    bool OpenBeside(const std::string& target, std::string& error);

    std::string what;
    std::FILE* stream = nullptr;
    FileBeside beside;
    bool writingBeside = false;
};
