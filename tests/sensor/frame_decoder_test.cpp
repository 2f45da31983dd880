/*
 * Runs byte streams through the decoder and compares the frames that come out. A frame is eight
 * payload bytes, with or without a SYNC byte in front, and a SYNC in any position starts the frame
 * over. The decoder keeps its position between calls, so each stream gets a fresh decoder, and
 * cutting a stream into pieces must not change the result. Hand-made streams pin down the format
 * first; fixed and random splits then compare against the same stream decoded in one piece.
 */
#include "sensor/frame_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Readings = std::array<float, 6>;

constexpr std::uint8_t SYNC = FrameDecoder::SYNC;

// Flattens both sensors into channel order 1 to 6, so that whole frames can be compared with ==.
Readings ReadingsOf(const SensorFrame& f) {
    return {f.accel1.x, f.accel1.y, f.accel1.z, f.accel2.x, f.accel2.y, f.accel2.z};
}

// Feeds the pieces in order through one decoder and collects every completed frame.
std::vector<Readings> Decode(const std::vector<Bytes>& pieces, FrameDecoder& decoder) {
    std::vector<Readings> frames;
    SensorFrame frame;
    for (const Bytes& piece : pieces) {
        for (const std::uint8_t b : piece) {
            if (decoder.Feed(b, frame)) frames.push_back(ReadingsOf(frame));
        }
    }
    return frames;
}

std::vector<Readings> Decode(const Bytes& bytes) {
    FrameDecoder decoder;
    return Decode(std::vector<Bytes>{bytes}, decoder);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The first six bytes are the low eight bits of channels 1 to 6. The seventh holds the top two
// bits of channels 1 to 4, highest pair first: 0xE4 is 11 10 01 00, so channel 1 is 3 * 256 + 0x10
// = 784 and channel 4 is 0 * 256 + 0x40 = 64. The eighth holds those of channels 5 and 6 in its
// upper half; the low half of 0x6F is ignored.
const Bytes knownPayload{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xE4, 0x6F};
const Readings knownReadings{784, 544, 304, 64, 336, 608};
const Bytes otherPayload{0xFF, 0x00, 0x80, 0x7F, 0x02, 0xFE, 0x1B, 0xA0};
const Readings otherReadings{255, 256, 640, 895, 514, 766};

struct StreamCase {
    const char* name;
    Bytes bytes;
    std::vector<Readings> frames;
};

// Constants at namespace scope are initialised from top to bottom, so the payloads used here must
// stay defined above this table.
const std::vector<StreamCase> streamCases{
    {"sync then the known payload", Concat({{SYNC}, knownPayload}), {knownReadings}},
    {"all 0xFF give 1023", Bytes(8, 0xFF), {{1023, 1023, 1023, 1023, 1023, 1023}}},
    {"all zeros give 0", Bytes(8, 0x00), {{0, 0, 0, 0, 0, 0}}},
    {"sixteen bytes without sync give two frames", Concat({knownPayload, otherPayload}),
     {knownReadings, otherReadings}},
    {"three bytes, sync, eight: the first three are dropped",
     Concat({{0x33, 0x44, 0x55, SYNC}, knownPayload}), {knownReadings}},
    {"sync in mid-frame restarts it", Concat({{SYNC, 0x10, 0x20, 0x30, 0x40, 0x50, SYNC}, otherPayload}),
     {otherReadings}},
    {"seven bytes then sync complete nothing", {SYNC, 2, 3, 4, 5, 6, 7, 8, SYNC}, {}},
    {"two syncs are one", Concat({{SYNC, SYNC}, knownPayload}), {knownReadings}},
    {"frames with and without sync mixed", Concat({{SYNC}, knownPayload, otherPayload, {SYNC}, knownPayload}),
     {knownReadings, otherReadings, knownReadings}},
};

TEST(FrameDecoder, DecodesStreams) {
    for (const StreamCase& c : streamCases) {
        EXPECT_EQ(Decode(c.bytes), c.frames) << c.name;
    }
}

TEST(FrameDecoder, TellsWhichByteCompletesAFrame) {
    FrameDecoder decoder;
    SensorFrame frame{{1, 2, 3}, {4, 5, 6}};
    const Bytes bytes = Concat({{SYNC}, knownPayload});
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        EXPECT_FALSE(decoder.Feed(bytes[i], frame)) << "byte " << i;
        // The caller's frame must keep its old values until the last byte arrives; a half-written
        // frame would mix two moments.
        EXPECT_EQ(ReadingsOf(frame), (Readings{1, 2, 3, 4, 5, 6})) << "frame touched at byte " << i;
    }
    EXPECT_TRUE(decoder.Feed(bytes.back(), frame));
    EXPECT_EQ(ReadingsOf(frame), knownReadings);
    // Back at position 0, the decoder takes the next byte as the start of a new frame even if no
    // SYNC comes first.
    EXPECT_EQ(decoder.framePosition, 0);
}

// The tick hands over whatever arrived, so a frame may be split anywhere. Each case gives the
// sizes of the first pieces; the rest of the stream is the last piece.
const Bytes splitStream = Concat({{0x42, SYNC}, knownPayload, otherPayload, {SYNC, SYNC}, knownPayload, {0x07}});

struct SplitCase {
    const char* name;
    std::vector<std::size_t> pieceSizes;
};

// The stream is 29 bytes long: a stray byte, SYNC, two payloads, two SYNCs, a payload and a stray
// byte. A first piece of 7 therefore ends after five payload bytes, and one of 19 ends between the
// two SYNCs.
const std::vector<SplitCase> splitCases{
    {"five then three of a frame", {7}},
    {"byte by byte", std::vector<std::size_t>(splitStream.size(), 1)},
    {"sync alone in a piece", {1, 1}},
    {"split between two syncs", {19, 1}},
    {"empty pieces in between", {0, 4, 0, 0, 20}},
};

// The sizes may add up to no more than the stream, or the iterators would run past its end. If
// they add up to exactly that, as in the byte by byte case, the last piece is empty.
std::vector<Bytes> Split(const Bytes& bytes, const std::vector<std::size_t>& sizes) {
    std::vector<Bytes> pieces;
    std::size_t at = 0;
    for (const std::size_t size : sizes) {
        pieces.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
        at += size;
    }
    pieces.emplace_back(bytes.begin() + static_cast<long>(at), bytes.end());
    return pieces;
}

TEST(FrameDecoder, SplitsGiveTheSameFramesAsOnePiece) {
    const std::vector<Readings> whole = Decode(splitStream);
    ASSERT_EQ(whole.size(), 3u);
    for (const SplitCase& c : splitCases) {
        FrameDecoder decoder;
        EXPECT_EQ(Decode(Split(splitStream, c.pieceSizes), decoder), whole) << c.name;
    }
}

TEST(FrameDecoder, AnyRandomSplitGivesTheSameFrames) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byteValue(0, 255);
    std::uniform_int_distribution<int> syncChance(0, 19);
    for (int round = 0; round < 200; ++round) {
        Bytes stream(300);
        // About one byte in twenty is forced to SYNC, so restarts in mid-frame are common while
        // whole frames still get through.
        for (std::uint8_t& b : stream) b = syncChance(random) == 0 ? SYNC : static_cast<std::uint8_t>(byteValue(random));
        std::vector<std::size_t> sizes;
        std::size_t total = 0;
        while (total < stream.size()) {
            const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 20)(random);
            // Cutting the last size to what is left makes the total land exactly on 300, as Split
            // needs. A size of 0 is allowed and gives an empty piece.
            sizes.push_back(std::min(size, stream.size() - total));
            total += sizes.back();
        }
        FrameDecoder decoder;
        ASSERT_EQ(Decode(Split(stream, sizes), decoder), Decode(stream)) << "round " << round;
    }
}

}  // namespace
