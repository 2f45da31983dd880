#include "sensor/serial_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "sensor/serial_port.h"
#include "support/child_process.h"
#include "support/pseudo_terminal.h"

namespace {

std::vector<std::uint8_t> Pattern(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

struct Taken {
    HResult result = S_OK;
    std::vector<std::uint8_t> bytes;
    std::uint64_t lost = 0;
};

// The line's bytes are all waiting before the reader starts, and the reader has dealt with
// every one of them before the test looks, so that what it queues does not depend on when.
class SerialReaderOnPty : public ::testing::Test {
protected:
    void StartWith(const std::vector<std::uint8_t>& waiting, SerialReader& which) {
        ASSERT_EQ(port.Open(pty.SlavePath()), S_OK);
        pty.Send(waiting);
        ASSERT_TRUE(pty.AwaitWaiting(waiting.size()));
        which.Start(port);
        ASSERT_TRUE(WaitUntil([&] { return which.TakenOffTheLine() == waiting.size(); }, 5.0))
            << "the reader took " << which.TakenOffTheLine() << " of " << waiting.size() << " bytes";
    }

    void StartWith(const std::vector<std::uint8_t>& waiting) { StartWith(waiting, reader); }

    Taken Read(SerialReader& which) {
        Taken taken;
        std::uint8_t buffer[256];
        std::uint32_t count = 99;
        taken.result = which.Read(buffer, count, taken.lost);
        taken.bytes.assign(buffer, buffer + count);
        return taken;
    }
    Taken Read() { return Read(reader); }

    PseudoTerminal pty;
    SerialPort port;
    SerialReader reader;
};

TEST_F(SerialReaderOnPty, HandsOnEveryByteInOrderAtMost255AtATime) {
    const std::vector<std::uint8_t> sent = Pattern(600);
    StartWith(sent);
    std::vector<std::size_t> counts;
    std::vector<std::uint8_t> received;
    for (Taken taken = Read(); !taken.bytes.empty(); taken = Read()) {
        ASSERT_EQ(taken.result, S_OK);
        counts.push_back(taken.bytes.size());
        received.insert(received.end(), taken.bytes.begin(), taken.bytes.end());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{255, 255, 90}));
    EXPECT_EQ(received, sent);
}

// However slowly the thread comes up, what the driver held at the start is queued by then.
TEST_F(SerialReaderOnPty, WhatWaitsOnTheLineIsQueuedWhenStartReturns) {
    ASSERT_EQ(port.Open(pty.SlavePath()), S_OK);
    const std::vector<std::uint8_t> sent = Pattern(700);
    pty.Send(sent);
    ASSERT_TRUE(pty.AwaitWaiting(sent.size()));
    reader.Start(port);
    EXPECT_EQ(reader.Queued(), sent.size());
}

TEST_F(SerialReaderOnPty, AFailedReadShowsOnlyAfterTheBytesBeforeItAndStays) {
    StartWith(Pattern(10));
    pty.CloseMaster();
    std::vector<std::uint8_t> received;
    Taken taken;
    ASSERT_TRUE(WaitUntil(
        [&] {
            taken = Read();
            received.insert(received.end(), taken.bytes.begin(), taken.bytes.end());
            return taken.result != S_OK;
        },
        5.0));
    EXPECT_EQ(received, Pattern(10));
    EXPECT_TRUE(taken.bytes.empty());
    char text[12];
    port.LastErrorText(text);
    EXPECT_STREQ(text, "5");
    EXPECT_EQ(Read().result, E_FAIL) << "every later read fails too, as the port's would";
}

TEST_F(SerialReaderOnPty, SaysHowManyBytesFoundTheQueueFullWhereTheyWentMissing) {
    SerialReader small(100);
    StartWith(Pattern(300), small);
    const Taken before = Read(small);
    EXPECT_EQ(before.bytes, Pattern(100));
    EXPECT_EQ(before.lost, 0u);
    const Taken after = Read(small);
    EXPECT_EQ(after.result, S_OK);
    EXPECT_TRUE(after.bytes.empty());
    EXPECT_EQ(after.lost, 200u);
    EXPECT_EQ(Read(small).lost, 0u) << "told once";
}

TEST_F(SerialReaderOnPty, WhileHeldKeepsOnlyTheNewestBytes) {
    SerialReader keepingTen(1000, 10);
    keepingTen.Hold(true);
    const std::vector<std::uint8_t> sent = Pattern(600);
    StartWith(sent, keepingTen);
    keepingTen.Hold(false);
    const Taken taken = Read(keepingTen);
    EXPECT_EQ(taken.bytes, std::vector<std::uint8_t>(sent.end() - 10, sent.end()));
    EXPECT_EQ(taken.lost, 0u) << "what a hold drops is no loss to tell";
    EXPECT_TRUE(Read(keepingTen).bytes.empty());
}

TEST_F(SerialReaderOnPty, StoppedItLeavesTheLineToThePort) {
    StartWith({});
    reader.Stop();
    EXPECT_FALSE(reader.Running());
    pty.Send({7, 8, 9});
    ASSERT_TRUE(pty.AwaitWaiting(3));
    std::uint8_t buffer[256];
    std::uint32_t count = 0;
    ASSERT_EQ(port.Read(buffer, count), S_OK);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + count), (std::vector<std::uint8_t>{7, 8, 9}));
}

}  // namespace
