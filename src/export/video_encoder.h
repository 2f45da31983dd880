#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "engine/files/file_beside.h"
#include "export/mp4_writer.h"

// A video of equal-sized pictures at a fixed rate, H.264 in MP4. Each picture is converted on
// the caller's thread and encoded on a thread of its own while the caller draws the next. The file is written
// beside its target and renamed into place by Finish, so a video that is not finished (a
// failure, a stop) leaves no file behind and what was there as it was.
class VideoEncoder {
public:
    using Format = Mp4Writer::Format;

    VideoEncoder() = default;
    ~VideoEncoder();  // an unfinished video is removed
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Each is false with the reason in words; Add and Finish only after an Open that
    // succeeded, and none after a failure.
    bool Open(const std::string& path, const Format& format, std::string& error);
    // One picture of width × height pixels 0xAARRGGBB, row by row from the top; taken in, so
    // the caller may draw over it at once. Waits while the encoder is a few pictures behind.
    bool Add(std::span<const std::uint32_t> pixels, std::string& error);
    // Encodes what is still to come, writes the file's index and puts the file in place.
    bool Finish(std::string& error);
    long Frames() const { return handedOver; }

private:
    void EncodeHandedOver();
    void StopEncoding();

    FileBeside file;
    Mp4Writer writer;
    std::thread encoding;
    std::mutex mutex;
    std::condition_variable changed;
    long handedOver = 0;  // slots in turn, Mp4Writer::kSlots of them
    long encoded = 0;
    bool ending = false;
    std::string failure;  // why the encoding stopped; set by its thread
};
