#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// A file written under a hidden temporary name beside its target and renamed into place once
// complete, so that a write that fails (a full disk, a stop) leaves the target as it was. A
// link is followed and the file it points at replaced; a replaced file keeps its permissions.
class FileBeside {
public:
    FileBeside() = default;
    ~FileBeside();  // a file not put in place is removed
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // Refuses a target that is a folder or not a regular file; false with the reason in words.
    bool Open(const std::string& target, std::string& reason);
    std::FILE* Stream() const { return stream; }
    const std::string& TemporaryPath() const { return temporaryPath; }
    // Closes the stream and renames the file into place; false with the reason in words.
    bool PutInPlace(std::string& reason);

private:
    void Discard();

    std::FILE* stream = nullptr;
    std::string finalPath;      // the file the target's links end at
    std::string temporaryPath;  // empty once put in place or discarded
};

// Writes `text` as the whole of `target` through a FileBeside. false with the reason in words.
bool WriteIntoPlace(const std::string& target, std::string_view text, std::string& reason);

// Copies `source` to `target` through a FileBeside. false with the reason in words.
bool CopyIntoPlace(const std::string& source, const std::string& target, std::string& reason);
// The same from an open file, from where it stands to its end.
bool CopyIntoPlace(std::FILE* source, const std::string& target, std::string& reason);
