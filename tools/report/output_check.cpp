#include "output_check.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    // Files not made yet are the same when their paths end at the same place.
    const fs::path first = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path second = fs::weakly_canonical(b, error);
    return !error && first == second;
}

}  // namespace

std::string OutputClash(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const std::string& input : inputs) {
            if (SameFile(outputs[i], input)) return "refusing to write " + outputs[i] + ": it is the input " + input;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SameFile(outputs[i], outputs[j])) return "refusing to write " + outputs[i] + " twice";
        }
    }
    return {};
}
