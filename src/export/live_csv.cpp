#include "export/live_csv.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/kept_files.h"
#include "app/path_text.h"

LiveCsv liveCsv;

LiveCsv::~LiveCsv() {
    if (file != nullptr) std::fclose(file);
}

bool LiveCsv::Open(const std::string& name, const std::string& replayPath, std::string& error) {
    std::vector<KeptFile> kept = {{replayPath, "the recording to replay"}};
    for (KeptFile& working : WorkingFiles()) kept.push_back(std::move(working));
    error = RefusalToReplace("--csv", name, kept);
    if (!error.empty()) return false;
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
