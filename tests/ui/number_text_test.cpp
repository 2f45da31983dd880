#include "ui/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

// Values where a fast formatter goes wrong first: rounding ties and carries, signs of zero,
// the smallest and largest magnitudes, and what is not a number.
const double kValues[] = {0.0,     -0.0,    0.0625,   -0.0625, 0.0005,  0.00049999, 2.675,    9.9995,
                          -9.9995, 99.95,   123456.7, 1e-7,    1e21,    -1e21,      1.5e300,  4.9e-324,
                          748.0,   -275.25, 0.1,      1e15,    kNan,    -kNan,      kInfinity, -kInfinity};

TEST(NumberText, WritesWhatSnprintfWrites) {
    struct Case {
        const char* format;  // with the same precision and width as below
        int decimals;
        int width;
        bool general;
    };
    const Case cases[] = {{"%.6f", 6, 0, false}, {"%5.3f", 3, 5, false}, {"%3.1f", 1, 3, false},
                          {"%.2f", 2, 0, false}, {"%12.0f", 0, 12, false}, {"%.6g", 6, 0, true},
                          {"%.9g", 9, 0, true}, {"%.1g", 1, 0, true}};
    for (const Case& c : cases) {
        for (const double value : kValues) {
            char expected[512];
            std::snprintf(expected, sizeof(expected), c.format, value);
            char text[512];
            NumberText line(text, sizeof(text));
            if (c.general) {
                line.General(value, c.decimals);
            } else {
                line.Fixed(value, c.decimals, c.width);
            }
            EXPECT_STREQ(text, expected) << c.format << " of " << value;
            EXPECT_EQ(line.View(), expected);
        }
    }
}

// A line too long for its buffer is cut where snprintf cuts it, in a text or in a number.
TEST(NumberText, CutsALongLineWhereSnprintfDoes) {
    for (std::size_t size = 0; size <= 24; ++size) {
        char expected[32] = "unchanged";
        std::snprintf(expected, size, "x:%5.3f, y:%8.3f", -1.5, 12345.678);
        char text[32] = "unchanged";
        NumberText(text, size).Add("x:").Fixed(-1.5, 3, 5).Add(", y:").Fixed(12345.678, 3, 8);
        EXPECT_STREQ(text, expected) << "a buffer of " << size;
    }
}

}  // namespace
