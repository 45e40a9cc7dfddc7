// How many data bytes each channel message takes, and the seconds of each SMPTE rate.
#include "Audio/MidiFile.h"

#include "MidiBytes.h"

#include <gtest/gtest.h>

using namespace MidiBytes;

namespace
{
struct Message
{
    uint64_t tick;
    uint8_t status, data1, data2;
};

void ExpectMessages(const Bytes& bytes, const std::vector<Message>& expected)
{
    MidiFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size(), error)) << error;
    ASSERT_EQ(file.Events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.Events[i].Kind, MidiFile::mek_Channel);
        EXPECT_EQ(file.Events[i].Tick, expected[i].tick);
        EXPECT_EQ(file.Events[i].Status, expected[i].status);
        EXPECT_EQ(file.Events[i].Data1, expected[i].data1);
        EXPECT_EQ(file.Events[i].Data2, expected[i].data2);
    }
}
}

// A message read with one data byte too many or too few swallows the next delta
// time or leaves a byte behind, and everything after it goes wrong.
TEST(MidiFileMessages, EachKindTakesItsOwnNumberOfDataBytes)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> first;
        Message decoded;
    };
    const Case cases[] = {
        {"note off", {0x83, 60, 64}, {0, 0x83, 60, 64}},
        {"note on", {0x93, 60, 100}, {0, 0x93, 60, 100}},
        {"key pressure", {0xA3, 60, 30}, {0, 0xA3, 60, 30}},
        {"controller", {0xB3, 7, 90}, {0, 0xB3, 7, 90}},
        {"program change", {0xC3, 12}, {0, 0xC3, 12, 0}},
        {"channel pressure", {0xD3, 40}, {0, 0xD3, 40, 0}},
        {"pitch bend", {0xE3, 0, 64}, {0, 0xE3, 0, 64}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes message{0};
        message.insert(message.end(), c.first.begin(), c.first.end());
        // The same kind again in running status (its data bytes shifted by one), then a note.
        Bytes again = Variable(5);
        for (size_t i = 1; i < c.first.size(); ++i)
            again.push_back(uint8_t(c.first[i] + 1));
        Message repeated = c.decoded;
        repeated.tick = 5;
        repeated.data1 = uint8_t(c.decoded.data1 + 1);
        repeated.data2 = c.first.size() > 2 ? uint8_t(c.decoded.data2 + 1) : 0;
        ExpectMessages(File(0, 96, {Track({message, again, Event(7, {0x95, 70, 80}), EndOfTrack(0)})}),
                       {c.decoded, repeated, {12, 0x95, 70, 80}});
    }
}

TEST(MidiFileMessages, SmpteRatesGiveTheirSecondsPerTick)
{
    struct Case
    {
        const char* name;
        uint8_t negativeRate;    // the high byte of the division: minus the frames a second
        uint8_t ticksPerFrame;
        uint32_t tick;
        double seconds;
    };
    const Case cases[] = {
        {"24 frames", 0xE8, 10, 240, 1.0},
        {"25 frames", 0xE7, 40, 500, 0.5},
        // -29 is the drop-frame rate of 29.97 frames a second.
        {"29.97 frames", 0xE3, 100, 2997, 1.0},
        {"", 0xE3, 1, 2997, 100.0},
        {"30 frames", 0xE2, 4, 60, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name[0] ? c.name : "29.97 frames, one tick a frame");
        const Bytes bytes =
            File(0, uint16_t(c.negativeRate << 8 | c.ticksPerFrame),
                 {Track({Tempo(0, 250000), Event(c.tick, {0x90, 1, 1}), EndOfTrack(0)})});
        MidiFile file;
        std::string error;
        ASSERT_TRUE(file.Parse(bytes.data(), bytes.size(), error)) << error;
        ASSERT_EQ(file.Events.size(), 1u);
        // A tempo event has no say over SMPTE time.
        EXPECT_NEAR(file.Events[0].Time, c.seconds, 1e-9);
        EXPECT_NEAR(file.Duration, c.seconds, 1e-9);
        EXPECT_EQ(file.TicksPerQuarter, 0);
    }
}

TEST(MidiFileMessages, OtherSmpteRatesAreRefused)
{
    for (const uint8_t negativeRate : {uint8_t(0xE4), uint8_t(0xE9), uint8_t(0x80), uint8_t(0xFF)})
    {
        const Bytes bytes = File(0, uint16_t(negativeRate << 8 | 10), {Track({EndOfTrack(0)})});
        MidiFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(bytes.data(), bytes.size(), error)) << int(negativeRate);
        EXPECT_FALSE(error.empty());
    }
}
