/*
 * Studies recordings in turn and merges their separate byte counts into one share of progress. The
 * sizes are summed beforehand to give the whole; each finished recording then moves the base from
 * which the next one counts.
 */
#include "study_all.h"

#include <algorithm>
#include <filesystem>

namespace {

// A file whose size cannot be had counts as 0 instead of throwing.
std::uint64_t SizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

std::vector<RecordingStudy> StudyAll(const std::vector<std::string>& paths,
                                     const std::function<void(double share)>& progress) {
    std::uint64_t totalBytes = 0;
    for (const std::string& path : paths) totalBytes += SizeOf(path);
    std::vector<RecordingStudy> studies;
    std::uint64_t bytesBefore = 0;  // of the recordings studied already
    for (const std::string& path : paths) {
        studies.push_back(StudyRecording(path, [&](std::uint64_t bytesRead) {
            if (progress && totalBytes > 0) {
                // The cap holds if a file grows after it was measured.
                progress(std::min(1.0, static_cast<double>(bytesBefore + bytesRead) / static_cast<double>(totalBytes)));
            }
        }));
        // Adds the full size even if the study stopped early, so the share does not lag behind.
        bytesBefore += SizeOf(path);
    }
    return studies;
}
