#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The colour words of a framebuffer. They live in memory of their own, or for a while in memory
// the window lends (its surface), so that drawing lands where the window shows it from and
// showing a frame copies nothing. Reads and writes go through data() either way; a copy always
// has memory of its own.
class PixelPlane {
public:
    PixelPlane(std::size_t wordCount, std::uint32_t value)
        : own(wordCount, value), words(own.data()), count(wordCount) {}
    PixelPlane(const PixelPlane& other) : own(other.begin(), other.end()), words(own.data()), count(other.count) {}
    PixelPlane(PixelPlane&& other) noexcept { Take(other); }
    PixelPlane& operator=(const PixelPlane& other) {
        if (this != &other) {
            own.assign(other.begin(), other.end());
            words = own.data();
            count = other.count;
        }
        return *this;
    }
    PixelPlane& operator=(PixelPlane&& other) noexcept {
        if (this != &other) Take(other);
        return *this;
    }
    ~PixelPlane() = default;

    std::uint32_t* data() { return words; }
    const std::uint32_t* data() const { return words; }
    std::size_t size() const { return count; }
    std::uint32_t& operator[](std::size_t i) { return words[i]; }
    const std::uint32_t& operator[](std::size_t i) const { return words[i]; }
    std::uint32_t* begin() { return words; }
    std::uint32_t* end() { return words + count; }
    const std::uint32_t* begin() const { return words; }
    const std::uint32_t* end() const { return words + count; }
    void assign(std::size_t n, std::uint32_t value) { std::fill_n(words, std::min(n, count), value); }
    operator std::vector<std::uint32_t>() const { return {begin(), end()}; }
    friend bool operator==(const PixelPlane& a, const PixelPlane& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const PixelPlane& a, const std::vector<std::uint32_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // Moves the words into `memory` (room for size() words), which holds them from now on.
    void MoveInto(std::uint32_t* memory) {
        if (memory == words) return;
        std::copy(begin(), end(), memory);
        words = memory;
    }
    // Moves the words back into memory of their own, before the lent memory goes.
    void MoveHome() {
        if (!Lent()) return;
        std::copy(words, words + count, own.begin());
        words = own.data();
    }
    bool Lent() const { return words != own.data(); }

private:
    // Takes the other's words where they are; the other is left empty.
    void Take(PixelPlane& other) noexcept {
        std::uint32_t* const where = other.words;
        const bool lent = other.Lent();
        own = std::move(other.own);
        words = lent ? where : own.data();
        count = other.count;
        other.own.clear();
        other.words = other.own.data();
        other.count = 0;
    }

    std::vector<std::uint32_t> own;
    std::uint32_t* words = nullptr;
    std::size_t count = 0;
};
