#pragma once

#include <cstdint>
#include <string>

#include "engine/files/file_facts.h"

// Whether the recording a replay plays is still the file it began with: grown by lines another
// program appends (it plays on into them), or changed under it (shrunk, replaced by another
// file, or its start rewritten), which its index no longer describes.
class RecordingWatch {
public:
    enum class Change { None, Grown, Rewritten };

    // The file as it is now is the one the replay knows.
    void Begin(const std::string& path);
    // Cheap while nothing changed: the file's facts, and its start only when they changed.
    Change Look();
    std::uint64_t Size() const { return known.size; }

private:
    std::string ReadHead(std::size_t length) const;

    std::string path;
    FileFacts known;
    std::string head;  // the file's first bytes as the replay knows them
};
