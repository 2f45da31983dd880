#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

// The bytes taken off the line and not yet used, oldest first, in a ring of fixed capacity
// whose memory is touched only as it fills. Bytes that find it full are dropped, and the loss
// is remembered where it happened, so that it can be told once the bytes before it are used.
class ByteQueue {
public:
    explicit ByteQueue(std::size_t capacity);

    void Push(const std::uint8_t* bytes, std::size_t count);
    // Up to `most` of the oldest bytes, never reaching past a loss.
    std::size_t Take(std::uint8_t* buffer, std::size_t most);
    // How many bytes were lost right before the oldest queued byte (0: none); that loss is
    // then told and forgotten.
    std::uint64_t TakeLossReached();
    // Forgets all but the newest `count` bytes, and the losses among the forgotten ones.
    void KeepNewest(std::size_t count);
    void Clear();
    std::size_t Size() const { return size; }

private:
    struct Loss {
        std::uint64_t position;  // bytes of the stream before it
        std::uint64_t count;
    };

    void Discard(std::size_t count);

    std::unique_ptr<std::uint8_t[]> ring;
    std::size_t capacity;
    std::size_t head = 0;  // index of the oldest byte
    std::size_t size = 0;
    std::uint64_t used = 0;  // bytes of the stream taken or discarded so far
    std::deque<Loss> losses;  // oldest first
};
