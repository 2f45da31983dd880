#include "sensor/serial_reader.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <thread>
#include <vector>

#include "sensor/serial_port.h"
#include "support/child_process.h"
#include "support/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;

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

    // What the tick reads until a read brings nothing.
    std::vector<std::uint8_t> ReadAll(SerialReader& which) {
        std::vector<std::uint8_t> received;
        for (Taken taken = Read(which); !taken.bytes.empty(); taken = Read(which)) {
            received.insert(received.end(), taken.bytes.begin(), taken.bytes.end());
        }
        return received;
    }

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

// A tick that reads finds the bytes waiting on the line: the thread, which would wake for
// every few bytes, sleeps meanwhile.
TEST_F(SerialReaderOnPty, LeavesTheLineToATickThatReads) {
    SerialReader patient(SerialReader::kCapacity, SerialReader::kKeptWhileHeld, 10s);
    StartWith({}, patient);
    pty.Send({1, 2, 3});
    ASSERT_TRUE(pty.AwaitWaiting(3)) << "the thread took the bytes off the line";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(patient.Queued(), 0u);
    EXPECT_EQ(Read(patient).bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

// Once the tick has not read for the gap, or at once when it is held or says it will wait,
// the thread takes the bytes off the line as they come; the tick then finds them queued, in
// order.
TEST_F(SerialReaderOnPty, TakesTheLineOverFromATickThatStopsReadingIsHeldOrWillWait) {
    struct Case {
        const char* name;
        std::chrono::milliseconds gap;
        void (*tell)(SerialReader&);
    };
    const Case cases[] = {
        {"stopped reading", 50ms, [](SerialReader&) {}},
        {"held", 10s, [](SerialReader& which) { which.Hold(true); }},
        {"will wait", 10s, [](SerialReader& which) { which.TickWillWait(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialReader taking(SerialReader::kCapacity, SerialReader::kKeptWhileHeld, c.gap);
        StartWith({}, taking);
        std::this_thread::sleep_for(20ms);  // the thread has gone to sleep, as between ticks
        c.tell(taking);
        const std::vector<std::uint8_t> sent = Pattern(600);
        pty.Send(sent);
        ASSERT_TRUE(WaitUntil([&] { return taking.TakenOffTheLine() == sent.size(); }, 5.0))
            << "the thread took " << taking.TakenOffTheLine() << " of " << sent.size() << " bytes";
        taking.Hold(false);
        EXPECT_EQ(ReadAll(taking), sent);
    }
}

// After a long wait the queue holds more than a tick takes; while the ticks work it off, the
// bytes that go on arriving are taken off the line too, so that the driver's buffer never fills.
TEST_F(SerialReaderOnPty, TicksWorkingOffALongQueueStillEmptyTheLine) {
    StartWith(Pattern(1000));
    pty.Send({1, 2, 3});
    ASSERT_TRUE(pty.AwaitWaiting(3) || reader.Queued() == 1003);
    EXPECT_EQ(Read().bytes.size(), 255u);
    int waiting = -1;
    ASSERT_EQ(ioctl(pty.SlaveFd(), FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(reader.Queued(), 1003u - 255u);
}

// Bytes keep coming while the tick reads at once at times and pauses past the gap at others,
// so the line changes hands between the tick and the thread again and again: every byte
// comes through once, in order.
TEST_F(SerialReaderOnPty, KeepsTheOrderOfTheBytesAcrossHandOvers) {
    SerialReader quick(SerialReader::kCapacity, SerialReader::kKeptWhileHeld, 2ms);
    StartWith({}, quick);
    constexpr std::size_t kPiece = 50;
    const std::vector<std::uint8_t> sent = Pattern(40 * kPiece);
    std::vector<std::uint8_t> received;
    for (std::size_t at = 0; at < sent.size(); at += kPiece) {
        pty.Send({sent.begin() + static_cast<std::ptrdiff_t>(at), sent.begin() + static_cast<std::ptrdiff_t>(at + kPiece)});
        if (at % (3 * kPiece) == 0) std::this_thread::sleep_for(5ms);
        const Taken taken = Read(quick);
        received.insert(received.end(), taken.bytes.begin(), taken.bytes.end());
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Taken taken = Read(quick);
            received.insert(received.end(), taken.bytes.begin(), taken.bytes.end());
            return received.size() >= sent.size();
        },
        5.0));
    EXPECT_EQ(received, sent);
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
