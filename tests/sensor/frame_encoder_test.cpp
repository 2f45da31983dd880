/*
 * Packs readings and decodes them again with the real decoder, so both sides must agree on the
 * format. No payload byte may equal SYNC, because the decoder would restart its frame there; the
 * encoder avoids this by carrying a slightly different reading. Carriable tells which readings
 * will really arrive, and Pack must send just those. Exhaustive, hand-picked and random readings
 * cover the two places where a clash can arise: a channel's low byte and the byte that packs the
 * top bits of channels 1 to 4.
 */
#include "sensor/frame_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sensor/frame_decoder.h"

namespace {

SensorReadings Decoded(const FramePayload& payload) {
    FrameDecoder decoder;
    SensorFrame frame;
    bool completed = decoder.Feed(FrameDecoder::SYNC, frame);
    // Only the result of the last byte counts. A SYNC inside the payload would restart the frame
    // and leave this false.
    for (const std::uint8_t b : payload) completed = decoder.Feed(b, frame);
    EXPECT_TRUE(completed);
    return {static_cast<int>(frame.accel1.x), static_cast<int>(frame.accel1.y),
            static_cast<int>(frame.accel1.z), static_cast<int>(frame.accel2.x),
            static_cast<int>(frame.accel2.y), static_cast<int>(frame.accel2.z)};
}

bool HoldsSync(const FramePayload& payload) {
    return std::find(payload.begin(), payload.end(), FrameDecoder::SYNC) != payload.end();
}

TEST(FrameEncoder, EveryValueOnEveryChannelRoundTrips) {
    for (std::size_t channel = 0; channel < 6; ++channel) {
        for (int value = 0; value <= 1023; ++value) {
            // The resting values have top bits 2, 2, 3, 2, so changing one channel cannot turn the
            // packing byte into SYNC. Only low bytes clash here: 1, 257, 513 and 769 each go out
            // one higher.
            SensorReadings readings{748, 748, 1000, 748, 748, 1000};
            readings[channel] = value;
            const FramePayload payload = FrameEncoder::Pack(readings);
            ASSERT_FALSE(HoldsSync(payload)) << "channel " << channel << " value " << value;
            SensorReadings expected = readings;
            if ((value & 0xFF) == FrameDecoder::SYNC) expected[channel] = value + 1;  // one count off
            ASSERT_EQ(Decoded(payload), expected) << "channel " << channel << " value " << value;
        }
    }
}

TEST(FrameEncoder, KnownFrameAndUnusedBits) {
    const FramePayload payload = FrameEncoder::Pack({784, 544, 304, 64, 336, 608});
    EXPECT_EQ(payload, (FramePayload{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xE4, 0x60}));
}

// Channels 1 to 3 below 256 with channel 4 in 256..511 would make the packing byte SYNC.
struct PackingCase {
    SensorReadings readings;
    SensorReadings carried;
};

// The smallest move that changes a top pair wins. For channel 4 at 300, going down to 255 costs 45
// counts, while raising channel 2 from 200 to 256 would cost 56. In the last case 258 would cure
// the low byte but not the packing byte, so 257 goes to 255.
const PackingCase packingCases[] = {
    {{100, 200, 50, 300, 748, 748}, {100, 200, 50, 255, 748, 748}},   // channel 4 down
    {{10, 10, 10, 500, 748, 748}, {10, 10, 10, 512, 748, 748}},       // channel 4 up
    {{250, 10, 10, 400, 748, 748}, {256, 10, 10, 400, 748, 748}},     // channel 1 up
    {{10, 10, 253, 380, 748, 748}, {10, 10, 256, 380, 748, 748}},     // channel 3 up
    {{0, 0, 0, 257, 0, 0}, {0, 0, 0, 255, 0, 0}},                     // low byte and packing byte
};

TEST(FrameEncoder, KeepsThePackingByteOffSync) {
    for (const PackingCase& c : packingCases) {
        const FramePayload payload = FrameEncoder::Pack(c.readings);
        EXPECT_FALSE(HoldsSync(payload)) << c.readings[3];
        EXPECT_EQ(Decoded(payload), c.carried) << c.readings[3];
    }
}

TEST(FrameEncoder, ClampsToTheTenBitRange) {
    EXPECT_EQ(FrameEncoder::Carriable({-5, 2000, 0, 1023, -1, 1024}),
              (SensorReadings{0, 1023, 0, 1023, 0, 1023}));
}

TEST(FrameEncoder, RandomReadingsNeverPutSyncOnTheLine) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> anyReading(-50, 1080);
    std::uniform_int_distribution<int> lowReading(0, 300);  // where the packing byte can clash
    for (int round = 0; round < 20000; ++round) {
        SensorReadings readings;
        // Odd rounds stay within 0 to 300, where roughly one in eleven meets the packing clash;
        // over the wide range it is rarer than one in a hundred. Even rounds also bring values
        // that need clamping.
        for (int& r : readings) r = round % 2 == 0 ? anyReading(random) : lowReading(random);
        const SensorReadings carried = FrameEncoder::Carriable(readings);
        const FramePayload payload = FrameEncoder::Pack(readings);
        ASSERT_FALSE(HoldsSync(payload)) << "round " << round;
        ASSERT_EQ(Decoded(payload), carried) << "round " << round;
        int moved = 0;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            // Measured from the clamped reading, so that bringing -50 up to 0 does not count as a
            // move.
            const int change = std::abs(carried[i] - std::clamp(readings[i], 0, 1023));
            if (change > 1) ++moved;
        }
        ASSERT_LE(moved, 1) << "round " << round;  // only the packing byte needs a larger move
    }
}

}  // namespace
