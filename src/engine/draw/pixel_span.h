#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "engine/draw/pixel_blend.h"

// Runs of pixels, written in blocks of eight so that compilers turn each block into vector
// stores even where they do not vectorise an open-ended loop (g++ -O2).
template <class Pixel, class Change>
inline void ChangePixels(Pixel* first, std::size_t count, Change change) {
    constexpr std::size_t kBlock = 8;
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (std::size_t k = 0; k < kBlock; ++k) first[i + k] = change(first[i + k]);
    }
    for (; i < count; ++i) first[i] = change(first[i]);
}

// The C library's wide-character fill stores 32-bit patterns with the widest stores the
// machine has, which a portable build cannot ask of the compiler.
inline void FillPixels(std::uint32_t* first, std::size_t count, std::uint32_t colour) {
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "wmemset fills 32-bit pixels");
    std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(colour), count);
}

inline void BlendHalfPixels(std::uint32_t* first, std::size_t count, std::uint32_t colour) {
    ChangePixels(first, count, [colour](std::uint32_t under) { return BlendHalf(colour, under); });
}
