#include "app/kept_files.h"

#include <filesystem>
#include <system_error>

#include "app/path_text.h"
#include "recording/recording.h"

std::vector<KeptFile> WorkingFiles() {
    return {{kConsoleLogName, std::string("the program's own ") + kConsoleLogName},
            {kWorkingLogName, std::string("the program's own ") + kWorkingLogName}};
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    const std::filesystem::path whereA = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const std::filesystem::path whereB = std::filesystem::weakly_canonical(b, error);
    return !error && whereA == whereB;
}

std::string RefusalToReplace(const std::string& option, const std::string& path, const std::vector<KeptFile>& kept) {
    for (const KeptFile& file : kept) {
        if (!file.path.empty() && SameFile(path, file.path)) {
            return PathMessage(option + " ", path, " is " + file.what + "; it was left as it is");
        }
    }
    return {};
}
