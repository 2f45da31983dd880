#include "export/float_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kDigits = 9;
constexpr int kLowestExponent = -4;  // below 1e-4 "%g" switches to the exponent form
constexpr int kHighestExponent = kDigits - 1;
// 10^-4 ... 10^9: the lower bound of each decimal exponent of the fast path and the upper one.
constexpr double kExponentFloor[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2,
                                     1e3,  1e4,  1e5,  1e6,  1e7, 1e8, 1e9};
constexpr double kPowerOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// The decimal exponent of a value whose magnitude lies in [1e-4, 1e9): that of the upper bound
// of its binary exponent's range (log10(2) ~ 1233 / 4096), or one less.
int DecimalExponent(float value, double magnitude) {
    const int binaryExponent = static_cast<int>((std::bit_cast<std::uint32_t>(value) >> 23) & 0xFFu) - 127;
    const int exponent = ((binaryExponent + 1) * 1233) >> 12;
    return magnitude < kExponentFloor[exponent - kLowestExponent] ? exponent - 1 : exponent;
}

// Nine digits, the first alone and then in pairs.
void WriteNineDigits(std::uint32_t digits, char* text) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (int i = kDigits - 2; i > 0; i -= 2) {
        const std::uint32_t pair = digits % 100;
        digits /= 100;
        text[i] = kPairs[2 * pair];
        text[i + 1] = kPairs[2 * pair + 1];
    }
    text[0] = static_cast<char>('0' + digits);
}

// The magnitude's nine significant digits, rounded to nearest with ties to even, as a whole
// number; the exponent grows by one when rounding carries into a tenth digit.
std::uint32_t SignificantDigits(double magnitude, int& exponent) {
    // A float's 24-bit significand times 10^12 = 5^12 * 2^12 (5^12 < 2^28) needs at most 52 bits,
    // so this product, its whole part and its fraction are all exact.
    const double scaled = magnitude * kPowerOfTen[kHighestExponent - exponent];
    auto digits = static_cast<std::uint32_t>(scaled);  // positive: truncation is the floor
    const double fraction = scaled - digits;
    if (fraction > 0.5 || (fraction == 0.5 && digits % 2 == 1)) ++digits;
    if (digits == 1'000'000'000u) {
        digits = 100'000'000u;
        ++exponent;
    }
    return digits;
}

}  // namespace

char* FormatFloatG9(float value, char* first, char* last) {
    const double magnitude = std::fabs(static_cast<double>(value));
    // Zero, tiny, huge and non-finite values, and those rounding up to 1e9, are rare here:
    // the library writes them.
    if (!(magnitude >= 1e-4 && magnitude < 1e9)) {
        return std::to_chars(first, last, value, std::chars_format::general, kDigits).ptr;
    }
    int exponent = DecimalExponent(value, magnitude);
    const std::uint32_t digits = SignificantDigits(magnitude, exponent);
    if (exponent > kHighestExponent) {
        return std::to_chars(first, last, value, std::chars_format::general, kDigits).ptr;
    }
    // Nine digits and room behind them, so that every copy below has a fixed length; what is
    // copied past the digits lands beyond the text's end, inside the 24 characters.
    char text[2 * kDigits] = {};
    WriteNineDigits(digits, text);
    int used = kDigits;  // significant digits left once the trailing zeros are dropped
    const int wholeDigits = exponent >= 0 ? exponent + 1 : 0;
    while (used > wholeDigits && text[used - 1] == '0') --used;
    char* out = first;
    if (value < 0) *out++ = '-';
    if (exponent < 0) {  // 0.000ddd: at most three zeros after the point
        std::memcpy(out, "0.000", 5);
        const int leadingZeros = -exponent - 1;
        std::memcpy(out + 2 + leadingZeros, text, kDigits);
        return out + 2 + leadingZeros + used;
    }
    std::memcpy(out, text, kDigits);
    if (used == wholeDigits) return out + wholeDigits;
    out[wholeDigits] = '.';
    std::memcpy(out + wholeDigits + 1, text + wholeDigits, kDigits);
    return out + used + 1;
}
