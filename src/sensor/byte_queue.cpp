/*
 * Push and Take copy through the ring in at most two pieces, split where it wraps. Losses are
 * placed by counting kept bytes only: used is the position at the head, used + size the one at the
 * tail. Take returns 0 at a loss until TakeLossReached has told it, so a reader has to call both.
 */
#include "sensor/byte_queue.h"

#include <algorithm>
#include <cstring>

// Default-initialised: the pages of a large ring stay untouched until bytes arrive.
ByteQueue::ByteQueue(std::size_t ringCapacity)
    : ring(new std::uint8_t[ringCapacity]), capacity(ringCapacity) {}

void ByteQueue::Push(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t fitting = std::min(count, capacity - size);
    for (std::size_t copied = 0; copied < fitting;) {
        const std::size_t tail = (head + size) % capacity;
        const std::size_t piece = std::min(fitting - copied, capacity - tail);
        std::memcpy(ring.get() + tail, bytes + copied, piece);
        copied += piece;
        size += piece;
    }
    const std::size_t lost = count - fitting;
    if (lost == 0) return;
    // With capacity 8, used 10 and 6 queued, pushing 5 keeps 2 and records 3 lost at position 18;
    // more bytes dropped before the next Take join that entry.
    const std::uint64_t position = used + size;
    if (!losses.empty() && losses.back().position == position) {
        losses.back().count += lost;
    } else {
        losses.push_back({position, lost});
    }
}

std::size_t ByteQueue::Take(std::uint8_t* buffer, std::size_t most) {
    std::size_t count = std::min(most, size);
    if (!losses.empty()) count = std::min<std::uint64_t>(count, losses.front().position - used);
    for (std::size_t copied = 0; copied < count;) {
        const std::size_t piece = std::min(count - copied, capacity - head);
        std::memcpy(buffer + copied, ring.get() + head, piece);
        copied += piece;
        head = (head + piece) % capacity;
    }
    size -= count;
    used += count;
    return count;
}

std::uint64_t ByteQueue::TakeLossReached() {
    if (losses.empty() || losses.front().position != used) return 0;
    const std::uint64_t count = losses.front().count;
    losses.pop_front();
    return count;
}

void ByteQueue::KeepNewest(std::size_t count) {
    if (size > count) Discard(size - count);
}

void ByteQueue::Clear() { Discard(size); }

// A loss exactly at the new head goes too, even with count 0, as when Clear meets an empty queue.
void ByteQueue::Discard(std::size_t count) {
    head = (head + count) % capacity;
    size -= count;
    used += count;
    while (!losses.empty() && losses.front().position <= used) losses.pop_front();
}
