#pragma once

#include <string>
#include <vector>

// Files a run reads or keeps, which an output named on the command line must not replace.
struct KeptFile {
    std::string path;  // may not exist yet, as the working files may not
    std::string what;  // "the recording to replay"
};

// The program's own files in the working folder: the console's copy and the working recording.
std::vector<KeptFile> WorkingFiles();

// Why `option` may not write `path`: "--csv PATH is WHAT; it was left as it is" for the first
// of `kept` that it names; empty when it names none.
std::string RefusalToReplace(const std::string& option, const std::string& path, const std::vector<KeptFile>& kept);
