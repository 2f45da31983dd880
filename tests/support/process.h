#pragma once

#include <string>
#include <vector>

// Runs programs of the build for end-to-end tests.

struct ProcessResult {
    int exitStatus = -1;  // the exit status, or 128 + signal number when killed
    bool timedOut = false;
    std::string output;  // standard output and standard error together
};

// Runs `program` with `arguments` in `workingDirectory`, killing it after `timeoutSeconds`.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, double timeoutSeconds = 60.0,
                         const std::vector<std::string>& extraEnvironment = {});

// A path of a program in the build directory, e.g. BuildProgram("tarvane").
std::string BuildProgram(const std::string& name);

// A fresh empty directory under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

std::vector<std::string> ReadLines(const std::string& path);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
