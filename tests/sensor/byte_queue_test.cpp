/*
 * Exercises a fixed-size byte ring that drops what does not fit and remembers where in the stream
 * the loss happened. Bytes go in and out through small vector helpers, and the counting values
 * make a missing or swapped byte visible. A loss is reported only when the reader has taken
 * everything that came before it.
 */
#include "sensor/byte_queue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<std::uint8_t> Counting(std::uint8_t first, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

void Push(ByteQueue& queue, const std::vector<std::uint8_t>& bytes) { queue.Push(bytes.data(), bytes.size()); }

// Room for the full request is made first, then the vector shrinks to the count the queue
// returned, so asking for 100 simply drains what can be taken.
std::vector<std::uint8_t> Take(ByteQueue& queue, std::size_t most) {
    std::vector<std::uint8_t> bytes(most);
    bytes.resize(queue.Take(bytes.data(), most));
    return bytes;
}

TEST(ByteQueue, KeepsTheOrderAcrossTheEndOfTheRing) {
    ByteQueue queue(8);
    Push(queue, Counting(0, 6));
    EXPECT_EQ(Take(queue, 4), Counting(0, 4));
    Push(queue, Counting(6, 6));  // wraps
    EXPECT_EQ(queue.Size(), 8u);
    // Bytes 4 and 5 were left from the first push, so this take joins them with 6 from the second.
    EXPECT_EQ(Take(queue, 3), Counting(4, 3));
    EXPECT_EQ(Take(queue, 100), Counting(7, 5));
    EXPECT_EQ(Take(queue, 100), std::vector<std::uint8_t>{});
    EXPECT_EQ(queue.TakeLossReached(), 0u);
}

TEST(ByteQueue, TellsALossOnlyOnceTheBytesBeforeItAreTaken) {
    ByteQueue queue(4);
    Push(queue, Counting(0, 3));
    Push(queue, Counting(3, 3));  // one fits, two are lost
    Push(queue, Counting(6, 1));  // lost at the same place
    EXPECT_EQ(queue.TakeLossReached(), 0u);
    EXPECT_EQ(Take(queue, 2), Counting(0, 2));
    EXPECT_EQ(queue.TakeLossReached(), 0u);
    Push(queue, Counting(7, 3));  // two fit after the loss, one is a second loss
    EXPECT_EQ(Take(queue, 100), Counting(2, 2)) << "a take stops at the loss";
    // Bytes 4, 5 and 6 were dropped by two pushes but at one place, behind byte 3, so they are
    // told as a single loss of 3. Byte 9 fell behind 8 and stays a separate loss.
    EXPECT_EQ(queue.TakeLossReached(), 3u);
    EXPECT_EQ(queue.TakeLossReached(), 0u) << "told once";
    EXPECT_EQ(Take(queue, 100), Counting(7, 2));
    EXPECT_EQ(queue.TakeLossReached(), 1u);
    EXPECT_EQ(queue.Size(), 0u);
}

TEST(ByteQueue, KeepingTheNewestForgetsTheOlderBytesAndTheLossesAmongThem) {
    ByteQueue queue(4);
    Push(queue, Counting(0, 6));  // 4 and 5 lost
    EXPECT_EQ(Take(queue, 2), Counting(0, 2));
    Push(queue, Counting(10, 2));
    // The queue holds 2, 3, 10, 11 with the loss between 3 and 10. Only 2 is forgotten, so the
    // loss must survive.
    queue.KeepNewest(3);  // the loss lies between kept bytes
    EXPECT_EQ(Take(queue, 100), Counting(3, 1));
    EXPECT_EQ(queue.TakeLossReached(), 2u);
    Push(queue, Counting(20, 4));  // 22 and 23 lost after 21
    EXPECT_EQ(Take(queue, 1), Counting(10, 1));
    Push(queue, Counting(24, 1));
    queue.KeepNewest(1);  // 11, 20, 21 and the loss after them go
    EXPECT_EQ(queue.TakeLossReached(), 0u);
    EXPECT_EQ(Take(queue, 100), Counting(24, 1));
    Push(queue, Counting(30, 2));
    queue.Clear();
    EXPECT_EQ(queue.Size(), 0u);
    Push(queue, Counting(40, 1));
    EXPECT_EQ(Take(queue, 100), Counting(40, 1));
}

}  // namespace
