/*
 * Passes pictures from Add to an encoding thread through the writer's slots. handedOver and
 * encoded, changed under the mutex, decide who may use a slot: pictures between the two counts
 * belong to the encoder, and the other slots are free for Add. Conversion and encoding both run
 * with the mutex released.
 */
#include "export/video_encoder.h"

VideoEncoder::~VideoEncoder() { StopEncoding(); }

void VideoEncoder::StopEncoding() {
    if (!encoding.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ending = true;
    }
    changed.notify_all();
    encoding.join();
}

bool VideoEncoder::Open(const std::string& path, const Format& format, std::string& error) {
    if (!file.Open(path, error) || !writer.Open(file.Stream(), format, error)) return false;
    encoding = std::thread(&VideoEncoder::EncodeHandedOver, this);
    return true;
}

bool VideoEncoder::Add(std::span<const std::uint32_t> pixels, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex);
    // With pictures 0 to 2 handed over and none encoded, Add waits; once picture 0 is encoded,
    // picture 3 may take slot 0.
    changed.wait(lock, [this] { return handedOver - encoded < Mp4Writer::kSlots || !failure.empty(); });
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    lock.unlock();
    if (!writer.Convert(pixels, static_cast<int>(handedOver % Mp4Writer::kSlots), error)) return false;
    lock.lock();
    ++handedOver;
    lock.unlock();
    changed.notify_all();
    return true;
}

void VideoEncoder::EncodeHandedOver() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return handedOver > encoded || ending; });
        // ending alone does not stop the thread: pictures already handed over are encoded first.
        if (handedOver == encoded) return;
        const int slot = static_cast<int>(encoded % Mp4Writer::kSlots);
        lock.unlock();
        std::string error;
        const bool added = writer.Encode(slot, error);
        lock.lock();
        if (!added) {
            failure = error;
            changed.notify_all();
            return;
        }
        ++encoded;
        changed.notify_all();
    }
}

bool VideoEncoder::Finish(std::string& error) {
    StopEncoding();
    // The thread has been joined, so failure can be read without the mutex.
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    return writer.Finish(error) && file.PutInPlace(error);
}
