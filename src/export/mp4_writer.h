#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

// Pictures turned into H.264 in MP4 (yuv420p, which every player opens) by libyuv and FFmpeg's
// libraries, written to an open file. A picture is converted into one of kSlots slots, then encoded from
// there: conversion and encoding may run on two threads, each on a slot of its own.
class Mp4Writer {
public:
    struct Format {
        int width = 0;
        int height = 0;
        int framesPerSecond = 60;
    };
    static constexpr int kSlots = 3;

    Mp4Writer();
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // Each is false with the reason in words. `file` must allow seeking: sizes are filled in
    // and the index written at the end. The others only after an Open that succeeded.
    bool Open(std::FILE* file, const Format& format, std::string& error);
    // width × height pixels 0xAARRGGBB, row by row from the top (the alpha is not used).
    bool Convert(std::span<const std::uint32_t> pixels, int slot, std::string& error);
    // The slot's picture, shown 1/framesPerSecond after the one encoded before.
    bool Encode(int slot, std::string& error);
    // Writes what the encoder still holds and the file's index; the file stays open.
    bool Finish(std::string& error);

private:
    struct Codec;
    std::unique_ptr<Codec> codec;
    std::int64_t frames = 0;
};
