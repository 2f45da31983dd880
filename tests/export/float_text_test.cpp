#include "export/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string Formatted(float value) {
    char text[24];
    return std::string(text, FormatFloatG9(value, text, text + sizeof(text)));
}

std::string Printed(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

// The places where the form or the rounding changes, and values of the export's own kind.
std::vector<float> Awkward() {
    std::vector<float> values = {
        0.0f, -0.0f, 1.0f, -1.0f, 748.0f, 1023.0f, 0.1f, -0.25f, 1.570795f, -3.14159f,
        1234567.125f,  // a tie at the ninth digit: to even, down
        1234567.375f,  // a tie: to even, up
        8388607.5f, 16777215.0f, 99999999.0f, 999999999.0f, 999999872.0f, 1e9f, 1e10f, 3e38f,
        1e-4f, 9.99999975e-5f, 1e-5f, 1.17549435e-38f, 1e-45f,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::nanf("")};
    for (int exponent = -5; exponent <= 10; ++exponent) {
        const float power = std::pow(10.0f, static_cast<float>(exponent));
        for (const float value : {std::nextafter(power, 0.0f), power, std::nextafter(power, 1e30f)}) {
            values.push_back(value);
            values.push_back(-value);
        }
    }
    return values;
}

TEST(FormatFloatG9, WritesWhatPrintfWritesAtTheEdges) {
    for (const float value : Awkward()) EXPECT_EQ(Formatted(value), Printed(value)) << Printed(value);
}

// A spread of bit patterns over every exponent and sign.
TEST(FormatFloatG9, WritesWhatPrintfWritesAcrossAllFloats) {
    constexpr std::uint64_t kStride = 65521;
    int differing = 0;
    for (std::uint64_t bits = 0; bits < (1ull << 32) && differing < 10; bits += kStride) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (Formatted(value) != Printed(value)) {
            ++differing;
            ADD_FAILURE() << "bits " << bits << ": " << Formatted(value) << " but printf " << Printed(value);
        }
    }
}

}  // namespace
