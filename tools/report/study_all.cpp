#include "study_all.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kProgressEvery{250};
constexpr std::chrono::milliseconds kLookEvery{10};

std::uint64_t SizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

std::vector<RecordingStudy> StudyAll(const std::vector<std::string>& paths,
                                     const std::function<void(double share)>& progress) {
    std::vector<RecordingStudy> studies(paths.size());
    const auto bytesRead = std::make_unique<std::atomic<std::uint64_t>[]>(paths.size());
    std::uint64_t totalBytes = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        bytesRead[i] = 0;
        totalBytes += SizeOf(paths[i]);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            studies[i] = StudyRecording(paths[i], bytesRead[i]);
            ++done;
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> workers;
    for (std::size_t w = 0; w < std::min(cores, paths.size()); ++w) workers.emplace_back(work);
    auto shown = std::chrono::steady_clock::now();
    while (progress && done < paths.size()) {
        std::this_thread::sleep_for(kLookEvery);
        if (std::chrono::steady_clock::now() - shown < kProgressEvery) continue;
        shown = std::chrono::steady_clock::now();
        std::uint64_t read = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) read += bytesRead[i].load(std::memory_order_relaxed);
        progress(totalBytes == 0 ? 1.0 : std::min(1.0, static_cast<double>(read) / static_cast<double>(totalBytes)));
    }
    return studies;
}
