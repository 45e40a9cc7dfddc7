/*
 * Builds MIDI files byte by byte and checks what MidiFile makes of them: events merged over the
 * tracks in tick order, their times in seconds, and a refusal with a message for malformed data.
 * Most accepted inputs go from the MidiBytes helpers through Parsed, in memory; the zero-tempo
 * test goes through Load and a real file, because the warning must contain the path. The malformed
 * inputs form a table at the end, and one parameterized test runs over each row and over its
 * shorter prefixes.
 */
#include "Audio/MidiFile.h"

#include "MidiBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace MidiBytes;

namespace
{
  // Uses EXPECT_TRUE because an ASSERT needs a function returning void. A failed parse is
  // therefore reported but still returns a file, so callers assert the event count before they
  // index Events.
  MidiFile Parsed(const Bytes& bytes)
  {
    MidiFile file;
    std::string error;
    EXPECT_TRUE(file.Parse(bytes.data(), bytes.size(), error)) << error;
    return file;
  }
}

TEST(MidiFile, RunningStatusRepeatsTheLastChannelStatus)
{
  // Note on, then two messages without a status byte, then a one-byte program change
  // followed by a running-status data byte.
  const MidiFile file = Parsed(File(0, 96, {Track({Event(0, {0x91, 60, 100}), Event(10, {62, 90}), Event(10, {60, 0}),
                                                   Event(0, {0xC2, 5}), Event(5, {7}), EndOfTrack(0)})}));
  ASSERT_EQ(file.Events.size(), 5u);
  // A program change carries one data byte, so Data2 is expected to be 0 in the last two rows. The
  // 7 that follows under running status is a whole message of its own.
  const uint8_t expected[5][3] = {{0x91, 60, 100}, {0x91, 62, 90}, {0x91, 60, 0}, {0xC2, 5, 0}, {0xC2, 7, 0}};
  for (size_t i = 0; i < 5; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(file.Events[i].Kind, MidiFile::mek_Channel);
    EXPECT_EQ(file.Events[i].Status, expected[i][0]);
    EXPECT_EQ(file.Events[i].Data1, expected[i][1]);
    EXPECT_EQ(file.Events[i].Data2, expected[i][2]);
  }
  // Ticks are running sums of the deltas: 0 + 10 + 10 = 20 for the third event, then 0 + 5 more
  // gives 25 for the fifth.
  EXPECT_EQ(file.Events[2].Tick, 20u);
  EXPECT_EQ(file.Events[4].Tick, 25u);
}

TEST(MidiFile, TicksBecomeSecondsThroughTheTempoMap)
{
  // 480 ticks per quarter: 120 bpm (0.5 s a quarter) until tick 960, then 240 bpm.
  const MidiFile file = Parsed(File(1, 480,
                                    {Track({Tempo(0, 500000), Text(0, 0x06, "Start"), Tempo(960, 250000),
                                            Text(240, 0x07, "Cue"), EndOfTrack(720)}),
                                     Track({Event(480, {0x90, 0, 100}), Event(480, {0x80, 0, 0}),
                                            Event(480, {0xB1, 1, 127}), EndOfTrack(0)})}));
  struct Expected
  {
    MidiFile::EventKind Kind;
    uint64_t Tick;
    double Time;
    const char* Text;
  };
  // Rows are in merged order: the markers come from the first track, the channel messages from the
  // second, and the first track's tempos time both. The cue at tick 960 + 240 = 1200 falls at 1.0
  // + 240 / 480 * 0.25 = 1.125 s. Tempo changes give no event of their own.
  const Expected expected[] = {
      {MidiFile::mek_Marker, 0, 0.0, "Start"},   {MidiFile::mek_Channel, 480, 0.5, ""},
      {MidiFile::mek_Channel, 960, 1.0, ""},     {MidiFile::mek_Cue, 1200, 1.125, "Cue"},
      {MidiFile::mek_Channel, 1440, 1.25, ""},
  };
  ASSERT_EQ(file.Events.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(file.Events[i].Kind, expected[i].Kind);
    EXPECT_EQ(file.Events[i].Tick, expected[i].Tick);
    EXPECT_DOUBLE_EQ(file.Events[i].Time, expected[i].Time);
    EXPECT_EQ(file.Events[i].Text, expected[i].Text);
  }
  // The longest track ends at tick 1920: 1.0 s + 960 ticks at 240 bpm.
  EXPECT_DOUBLE_EQ(file.Duration, 1.5);
  EXPECT_EQ(file.TicksPerQuarter, 480);
  EXPECT_EQ(file.Format, 1);
}

// A tempo of 0 would put every later event at the same instant: it is
// ignored, the tempo before it stays, and the warning names the file.
TEST(MidiFile, AZeroTempoIsIgnoredWithAWarningNamingTheFile)
{
  // Zero tempos stand at ticks 0 and 192, one before any valid tempo and one after. The first must
  // leave the default of 0.5 s a quarter, the second the 0.25 s set at tick 96, so the notes at
  // 96, 192 and 288 fall at 0.5, 0.75 and 1.0 s.
  const Bytes bytes = File(0, 96, {Track({Tempo(0, 0), Event(96, {0x90, 60, 100}), Tempo(0, 250000),
                                          Event(96, {0x80, 60, 0}), Tempo(0, 0), Event(96, {0x90, 62, 100}),
                                          EndOfTrack(0)})});
  const std::string path = ::testing::TempDir() + "vireo_zero_tempo.mid";
  {
    // The inner scope closes the stream, which flushes the bytes to disk before Load opens the
    // path.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  MidiFile file;
  std::string error;
  ::testing::internal::CaptureStderr();
  const bool loaded = file.Load(path, error);
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  // Removed before the first ASSERT, which would return early and leave the file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(loaded) << error;
  // 120 bpm until tick 96, then 240 bpm throughout.
  ASSERT_EQ(file.Events.size(), 3u);
  EXPECT_DOUBLE_EQ(file.Events[0].Time, 0.5);
  EXPECT_DOUBLE_EQ(file.Events[1].Time, 0.75);
  EXPECT_DOUBLE_EQ(file.Events[2].Time, 1.0);
  // Only the valid tempo is kept; neither the ignored zeros nor the default shows up in the list.
  ASSERT_EQ(file.Tempos.size(), 1u);
  EXPECT_EQ(file.Tempos[0].MicrosecondsPerQuarter, 250000u);
  EXPECT_NE(warnings.find(path), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("tick 192"), std::string::npos) << warnings;
}

TEST(MidiFile, EqualTicksKeepTrackOrderAndSysexAndOtherMetaAreSkipped)
{
  const MidiFile file = Parsed(File(1, 96,
                                    {Track({Event(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}), Text(0, 0x01, "text"),
                                            Text(10, 0x06, "A"), EndOfTrack(0)}),
                                     Track({Event(10, {0x92, 1, 2}), EndOfTrack(0)})}));
  // The sysex message and the plain text at tick 0 leave no event. The two at tick 10 remain, the
  // first track's marker ahead of the second track's message.
  ASSERT_EQ(file.Events.size(), 2u);
  EXPECT_EQ(file.Events[0].Text, "A");
  EXPECT_EQ(file.Events[1].Status, 0x92);
  // No tempo: 120 bpm, so 10 ticks at 96 per quarter.
  EXPECT_DOUBLE_EQ(file.Events[1].Time, 10 * 0.5 / 96);
}

TEST(MidiFile, UnknownChunksAreSkipped)
{
  // The header promises one track but none is written yet, so the foreign chunk lands between the
  // header and the track. It must not count as the promised track.
  Bytes bytes = File(0, 96, {}, 1);
  Append(bytes, {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2});
  Append(bytes, Track({Event(0, {0x90, 1, 1}), EndOfTrack(0)}));
  EXPECT_EQ(Parsed(bytes).Events.size(), 1u);
}

TEST(MidiFile, SmpteDivisionGivesFixedTicks)
{
  // 25 frames a second, 40 ticks a frame: a millisecond per tick.
  const MidiFile file = Parsed(File(0, uint16_t(0xE7 << 8 | 40), {Track({Event(250, {0x90, 1, 1}), EndOfTrack(0)})}));
  ASSERT_EQ(file.Events.size(), 1u);
  // The division's high byte 0xE7 is -25 as a signed byte, which marks frames a second. 25 * 40 =
  // 1000 ticks a second, so tick 250 is 0.25 s whatever the tempo.
  EXPECT_DOUBLE_EQ(file.Events[0].Time, 0.25);
}

struct RefusedCase
{
  // Also the suffix of the generated test's name, so it must be unique and hold only letters and
  // digits.
  const char* Name;
  Bytes Data;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw contents.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Name; }

class MidiFileRefuses : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(MidiFileRefuses, WithAMessageAndNothingKept)
{
  const Bytes& data = GetParam().Data;
  MidiFile file;
  // Something left over from an earlier read must not survive a failed one.
  const Bytes good = File(0, 96, {Track({Event(0, {0x90, 1, 1}), EndOfTrack(0)})});
  std::string error;
  ASSERT_TRUE(file.Parse(good.data(), good.size(), error));
  EXPECT_FALSE(file.Parse(data.data(), data.size(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(file.Events.empty());
  // Every prefix of a refused file is refused as well, and none is read out of bounds.
  for (size_t length = 0; length < data.size(); ++length)
  {
    // Copied into a vector of exactly this length, so that a read past the prefix leaves the
    // allocation, where a memory checker can see it. A pointer into data would let such a read
    // land on valid bytes.
    std::vector<uint8_t> prefix(data.begin(), data.begin() + length);
    EXPECT_FALSE(file.Parse(prefix.data(), prefix.size(), error)) << "prefix of " << length << " bytes";
  }
}

namespace
{
  // Works on its own copy, so k_Valid stays whole. The cut must not exceed the size, or the
  // unsigned subtraction wraps.
  Bytes Truncated(Bytes bytes, size_t cut)
  {
    bytes.resize(bytes.size() - cut);
    return bytes;
  }
  const Bytes k_Valid = File(0, 96, {Track({Event(0, {0x90, 60, 100}), Text(10, 0x06, "Hold"), EndOfTrack(0)})});
  // A track chunk whose stated length is larger than what follows.
  Bytes LongChunk()
  {
    Bytes bytes = File(0, 96, {}, 1);
    // The chunk states 50 bytes and holds 4. Those 4 are a complete end-of-track event, so the
    // length is the only thing wrong with it.
    Append(bytes, {'M', 'T', 'r', 'k', 0, 0, 0, 50, 0x00, 0xFF, 0x2F, 0x00});
    return bytes;
  }
}

// Rows go from the header through the chunks to single events. MissingTrack declares two tracks
// and holds one; the long delta sets the continuation bit on four bytes and so needs a fifth; the
// long meta event claims 0x20 = 32 bytes and has one. RunningStatusCancelledByMeta differs from
// plain running status only by the marker between the two notes, after which 61 has no status to
// repeat.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MidiFileRefuses,
    ::testing::Values(
        RefusedCase{"Empty", {}},
        RefusedCase{"NotMidi", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
        RefusedCase{"TruncatedHeader", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0}},
        RefusedCase{"ShortHeaderLength", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1}},
        RefusedCase{"FormatTwo", File(2, 96, {Track({EndOfTrack(0)})})},
        RefusedCase{"FormatZeroWithTwoTracks", File(0, 96, {Track({EndOfTrack(0)}), Track({EndOfTrack(0)})})},
        RefusedCase{"ZeroDivision", File(0, 0, {Track({EndOfTrack(0)})})},
        RefusedCase{"MissingTrack", File(1, 96, {Track({EndOfTrack(0)})}, 2)},
        RefusedCase{"TruncatedInsideTheLastEvent", Truncated(k_Valid, 1)},
        RefusedCase{"ChunkLongerThanTheFile", LongChunk()},
        RefusedCase{"NoEndOfTrack", File(0, 96, {Track({Event(0, {0x90, 60, 100})})})},
        RefusedCase{"DataByteWithoutRunningStatus", File(0, 96, {Track({Event(0, {60, 100}), EndOfTrack(0)})})},
        RefusedCase{"RunningStatusCancelledByMeta",
                    File(0, 96, {Track({Event(0, {0x90, 60, 100}), Text(0, 0x06, "M"), Event(0, {61, 100}),
                                        EndOfTrack(0)})})},
        RefusedCase{"StatusInsideChannelMessage", File(0, 96, {Track({Event(0, {0x90, 0x90, 100}), EndOfTrack(0)})})},
        RefusedCase{"DeltaLongerThanFourBytes",
                    File(0, 96, {Track({Event(0, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), EndOfTrack(0)})})},
        RefusedCase{"MetaLongerThanItsTrack", File(0, 96, {Track({Event(0, {0xFF, 0x06, 0x20, 'a'})})})},
        RefusedCase{"TempoOfWrongLength", File(0, 96, {Track({Event(0, {0xFF, 0x51, 0x02, 1, 2}), EndOfTrack(0)})})},
        RefusedCase{"SystemStatusInATrack", File(0, 96, {Track({Event(0, {0xF2, 1, 2}), EndOfTrack(0)})})}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });
