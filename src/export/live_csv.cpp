#include "export/live_csv.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/path_text.h"
#include "recording/recording.h"

LiveCsv liveCsv;

namespace {

// Also for a file not made yet, as the working files may not be.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    const std::filesystem::path whereA = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const std::filesystem::path whereB = std::filesystem::weakly_canonical(b, error);
    return !error && whereA == whereB;
}

}  // namespace

LiveCsv::~LiveCsv() {
    if (file != nullptr) std::fclose(file);
}

bool LiveCsv::Open(const std::string& name, const std::string& replayPath, std::string& error) {
    if (!replayPath.empty() && SameFile(name, replayPath)) {
        error = "--csv " + PathText(name) + " is the recording to replay; it was left as it is";
        return false;
    }
    for (const char* workingFile : {kConsoleLogName, kWorkingLogName}) {
        if (SameFile(name, workingFile)) {
            error = "--csv " + PathText(name) + " is the program's own " + workingFile + "; it was left as it is";
            return false;
        }
    }
    file = std::fopen(name.c_str(), "w");
    if (file == nullptr) {
        error = "cannot create " + PathText(name) + ": " + std::strerror(errno);
        return false;
    }
    path = name;
    text = kCsvHeader;
    return true;
}

void LiveCsv::Add(const CsvRow& row) {
    const std::size_t used = text.size();
    text.resize(used + kLongestCsvRow);
    text.resize(static_cast<std::size_t>(FormatCsvRow(row, text.data() + used) - text.data()));
}

bool LiveCsv::EndTick(std::string& error) {
    if (file == nullptr || text.empty()) return true;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fflush(file) == 0;
    text.clear();
    if (written) return true;
    error = std::strerror(errno);
    std::fclose(file);
    file = nullptr;
    return false;
}
