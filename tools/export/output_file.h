#pragma once

#include <cstdio>
#include <string>

// Where the CSV goes. A regular file or a new path is written through a temporary file in
// the same folder (that of a link's target) and renamed into place once complete, so a failed
// export leaves what was there; standard output, devices and FIFOs are written directly.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // a temporary file not committed is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `path` empty means standard output. Refuses an output that is the recording itself.
    bool Open(const std::string& path, const std::string& recordingPath, std::string& error);
    std::FILE* Stream() const { return stream; }
    // Closes the stream and puts the file in place; false with the reason when that fails.
    bool Commit(std::string& error);

private:
    bool OpenTemporary(const std::string& target, std::string& error);

    std::FILE* stream = nullptr;
    std::string finalPath;      // where the temporary file goes when complete
    std::string temporaryPath;  // empty when writing directly
};
