/*
 * Takes the outputs in order, each first against every input and then against the outputs before
 * it, and returns at the first match, so one clash is worded.
 */
#include "output_check.h"

#include "engine/files/file_facts.h"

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
