#pragma once

#include <cstdio>
#include <memory>
#include <string>

// A second way into the working file while it records, opened with it: the file itself, not its
// name, so that "Save Log" copies the whole take even when the name (or its folder) has gone.
class TakeReader {
public:
    // Opens `name`, just created for the take. false when it cannot be read.
    bool Open(const std::string& name);
    void Close() { file.reset(); }
    // Whether the file holds anything yet.
    bool HoldsData();
    // Copies what the file holds now to `target`, through a file beside it renamed into place.
    // false with the reason in words.
    bool CopyInto(const std::string& target, std::string& reason);

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
};
