// The first scene's soundtrack as the sound engine reads it back: the beat the
// wave player counts, the markers, the light controllers and the four note
// parts the visualizer draws.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Audio/MidiFile.h"
#include "MidiWriter.h"
#include "Soundtrack.h"

namespace
{
using Vireo::AssetGenerator::MidiPiece;
using Vireo::AssetGenerator::SoundtrackPiece;
using Vireo::AssetGenerator::WriteMidi;

// The path is relative, so the tests must run from a directory that holds the resources folder.
constexpr const char* k_Path = "resources/sounds/music/Soundtrack.mid";
constexpr double k_Length = 136.0;      // 68 bars of 2 s
constexpr double k_Quarter = 0.5;       // 120 beats a minute
constexpr double k_Sixteenth = 0.125;
constexpr double k_ThirtySecond = 0.0625;
// The slowest frame hand-over the beat must survive: 4 frames a second.
constexpr double k_SlowFrame = 0.25;

// Reads the whole file in binary mode, so no line-end translation alters a byte. A file that
// cannot be opened gives an empty string instead of an error, which leaves it to the caller's
// comparison to fail.
std::string FileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One sounded note, joined from two events of the file. On and Off are in seconds from the start
// of the piece.
struct Note
{
    int Channel;
    int Pitch;
    double On;
    double Off;
};

// Each test gets the file loaded afresh and its notes already paired. A fatal failure in SetUp
// keeps the test body from running, so the bodies may rely on a loaded file.
class SoundtrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(midi.Load(k_Path, error)) << error;
        // Pair every note-on with its note-off, per channel and pitch.
        std::map<std::pair<int, int>, double> held;
        // The pairing takes the events as they stand and relies on time order: a note-on has to
        // come before the note-off that ends it.
        for (const MidiFile::Event& e : midi.Events)
        {
            if (e.Kind != MidiFile::mek_Channel)
                continue;
            // The high half of the status byte is the message kind and the low half the channel:
            // 0x91 splits into 0x90, a note-on, and channel 1.
            const int kind = e.Status & 0xF0, channel = e.Status & 0x0F;
            // In MIDI a note-on with velocity 0 means note-off, so such an event falls through to
            // the branch below and ends the note.
            if (kind == 0x90 && e.Data2 > 0)
            {
                // A second strike before the release would overwrite the first start time, and one
                // of the two note-offs would then have no partner. This check reports it at its
                // source.
                EXPECT_EQ(0u, held.count({channel, e.Data1})) << "note " << int(e.Data1) << " struck twice at " << e.Time;
                held[{channel, e.Data1}] = e.Time;
            }
            else if (kind == 0x80 || kind == 0x90)
            {
                const auto found = held.find({channel, e.Data1});
                // This has to be fatal, because the next line reads through the iterator.
                ASSERT_NE(held.end(), found) << "a note-off without its note at " << e.Time;
                // Notes are stored when they end, so the list is ordered by Off, not by On.
                notes.push_back({channel, e.Data1, found->second, e.Time});
                // Dropping the key lets the same pitch be struck again later on that channel.
                held.erase(found);
            }
        }
        EXPECT_TRUE(held.empty()) << held.size() << " notes never end";
    }

    std::vector<Note> NotesOn(int channel) const
    {
        std::vector<Note> out;
        for (const Note& n : notes)
            if (n.Channel == channel)
                out.push_back(n);
        return out;
    }
    // Each time a controller of channel 0 was sent, and its value.
    std::map<int, std::vector<std::pair<double, int>>> Controllers() const
    {
        // Keyed by controller number. The channel is not looked at here; the test that nothing
        // else is sent checks that controllers come on channel 0.
        std::map<int, std::vector<std::pair<double, int>>> out;
        for (const MidiFile::Event& e : midi.Events)
            if (e.Kind == MidiFile::mek_Channel && (e.Status & 0xF0) == 0xB0)
                out[e.Data1].push_back({e.Time, e.Data2});
        return out;
    }
    // The controller's value as it stands just after time t.
    static int ValueAt(const std::vector<std::pair<double, int>>& sent, double t)
    {
        // The last message at or before t wins, so the list must be in time order, and of two
        // messages at one time the later entry counts. Before the first message the value is 0.
        // The 1e-9 margin keeps a message that falls exactly on t from being missed through
        // rounding.
        int value = 0;
        for (const auto& [time, v] : sent)
            if (time <= t + 1e-9)
                value = v;
        return value;
    }

    MidiFile midi;
    std::vector<Note> notes;
};

TEST_F(SoundtrackTest, TheBuiltFileIsTheDescriptionWritten)
{
    // Writes the description anew in memory and compares it byte for byte with the file on disk,
    // so a change to the description fails here until the file is built again.
    std::string bytes, error;
    ASSERT_TRUE(WriteMidi(SoundtrackPiece(), bytes, error)) << error;
    EXPECT_EQ(bytes, FileBytes(k_Path));
}

TEST_F(SoundtrackTest, SixtyEightBarsOfFourFourAtOneHundredTwenty)
{
    EXPECT_EQ(1, midi.Format);
    // The six parts of the description plus the first track, which carries the time signature.
    EXPECT_EQ(7, midi.TrackCount);
    EXPECT_EQ(480, midi.TicksPerQuarter);
    ASSERT_EQ(1u, midi.Tempos.size());
    // 500000 microseconds are 0.5 s a quarter, so a bar of four lasts 2 s and 68 bars last 136 s.
    EXPECT_EQ(500000u, midi.Tempos[0].MicrosecondsPerQuarter);
    EXPECT_DOUBLE_EQ(k_Length, midi.Duration);
    // 4/4, 24 clocks a click, 8 thirty-seconds a quarter, at the start of the first track.
    const std::string bytes = FileBytes(k_Path);
    // The explicit length 8 is needed because the sequence starts with a zero byte, which would
    // otherwise end the string at once.
    const std::size_t signature = bytes.find(std::string("\x00\xFF\x58\x04\x04\x02\x18\x08", 8));
    EXPECT_NE(std::string::npos, signature);
    // A MIDI file's header chunk takes 14 bytes, so the first "MTrk" stands at byte 14. Searching
    // from byte 20 finds the second track's, and the signature must come before it.
    EXPECT_LT(signature, bytes.find("MTrk", 20));
}

TEST_F(SoundtrackTest, EachPartKeepsToItsOwnTrackAndChannel)
{
    const MidiPiece piece = SoundtrackPiece();
    // Fatal, since the loop and the checks below index the tracks and the channel table by
    // position.
    ASSERT_EQ(6u, piece.tracks.size());
    // Tracks 1 to 6 of the file: beat, lights, bass, arpeggio, chords, lead.
    const std::array<int, 6> channels{1, 0, 2, 3, 4, 5};
    // The index counts the tracks of the description from 0, so index 0 is track 1 of the file;
    // the messages add one to match.
    for (std::size_t t = 0; t < piece.tracks.size(); ++t)
    {
        const auto& track = piece.tracks[t];
        for (const auto& n : track.notes)
            EXPECT_EQ(channels[t], n.channel) << "track " << t + 1;
        for (const auto& c : track.controls)
            EXPECT_EQ(channels[t], c.channel) << "track " << t + 1;
        for (const auto& p : track.programs)
            EXPECT_EQ(channels[t], p.channel) << "track " << t + 1;
    }
    // Index 1 is the lights track: it may carry controllers only, and the other five tracks none.
    EXPECT_TRUE(piece.tracks[1].notes.empty());
    EXPECT_TRUE(piece.tracks[1].programs.empty());
    for (std::size_t t : {0u, 2u, 3u, 4u, 5u})
        EXPECT_TRUE(piece.tracks[t].controls.empty()) << "track " << t + 1;
}

TEST_F(SoundtrackTest, TheMarkersAreTheInitOnceAndACutEveryFourBarsFromFourSeconds)
{
    std::vector<double> init, cuts;
    for (const MidiFile::Event& e : midi.Events)
    {
        if (e.Kind == MidiFile::mek_Cue)
            ADD_FAILURE() << "cue \"" << e.Text << "\" at " << e.Time;
        if (e.Kind != MidiFile::mek_Marker)
            continue;
        if (e.Text == "Visualizer_Init")
            init.push_back(e.Time);
        else if (e.Text == "cut")
            cuts.push_back(e.Time);
        else
            ADD_FAILURE() << "marker \"" << e.Text << "\" at " << e.Time;
    }
    EXPECT_EQ(std::vector<double>({0.5}), init);
    // 4, 12, ..., 132 s: bars 2, 6, ..., 66.
    std::vector<double> expected;
    // The steps are whole seconds, which a double holds exactly, so the lists can be compared
    // without a tolerance. The last cut is 4 + 16 * 8 = 132 s, which makes 17.
    for (double t = 4.0; t < k_Length; t += 8.0)
        expected.push_back(t);
    EXPECT_EQ(17u, expected.size());
    EXPECT_EQ(expected, cuts);
}

TEST_F(SoundtrackTest, TheBeatIsNoteZeroOnChannelOneEveryTwoBarsHeldLongerThanASlowFrame)
{
    std::vector<double> onsets;
    for (const Note& n : NotesOn(1))
    {
        EXPECT_EQ(0, n.Pitch) << n.On;
        EXPECT_DOUBLE_EQ(k_Quarter, n.Off - n.On) << n.On;
        onsets.push_back(n.On);
    }
    std::vector<double> expected;
    for (double t = 4.0; t < k_Length; t += 4.0)
        expected.push_back(t);
    EXPECT_EQ(expected, onsets);
    // The beat must stay off, as well as on, for longer than a slow frame, or a reader that looks
    // once a frame could miss the change. With 4 s between onsets and 0.5 s held, the gap is 3.5 s
    // against 0.25 s.
    for (std::size_t i = 0; i + 1 < onsets.size(); ++i)
        EXPECT_GT(onsets[i + 1] - (onsets[i] + k_Quarter), k_SlowFrame) << "off after " << onsets[i];
    EXPECT_GT(k_Quarter, k_SlowFrame);
    // Struck at velocity 100, as the status bytes 0x91 and 0x81 carry it.
    for (const MidiFile::Event& e : midi.Events)
        if (e.Kind == MidiFile::mek_Channel && (e.Status & 0x0F) == 1)
        {
            // Releases have to be real 0x81 messages: a release sent as 0x91 with velocity 0 would
            // pass the pairing in SetUp but fail the velocity check below.
            EXPECT_TRUE(e.Status == 0x91 || e.Status == 0x81) << std::hex << int(e.Status);
            if (e.Status == 0x91)
            {
                EXPECT_EQ(100, e.Data2);
            }
        }
}

TEST_F(SoundtrackTest, TheNotePartsStayInTheirQuartersOfThePitchRangeAndStreamThroughTheLoop)
{
    struct Part
    {
        int Channel;
        int Low, High;
    };
    // Four bands of 24 pitches each, side by side from 0 to 95 without overlap.
    const Part parts[] = {{2, 0, 23}, {3, 24, 47}, {4, 48, 71}, {5, 72, 95}};
    for (const Part& part : parts)
    {
        const std::vector<Note> played = NotesOn(part.Channel);
        ASSERT_FALSE(played.empty()) << part.Channel;
        std::set<int> windows;
        for (const Note& n : played)
        {
            EXPECT_GE(n.Pitch, part.Low) << part.Channel << " at " << n.On;
            EXPECT_LE(n.Pitch, part.High) << part.Channel << " at " << n.On;
            EXPECT_GE(n.Off - n.On, k_Sixteenth - 1e-9) << part.Channel << " at " << n.On;
            // Only the onset counts: a note struck at 17 s marks window 2, and one held over from
            // an earlier window does not fill the next. Window 0, the first 8 s, may stay silent.
            windows.insert(static_cast<int>(n.On / 8.0));
        }
        // Every 4-bar stretch of the loop (8 s to 136 s) has notes of every part.
        for (int window = 1; window < 17; ++window)
            EXPECT_EQ(1u, windows.count(window)) << "channel " << part.Channel << " silent in " << window * 8 << " s";
    }
}

TEST_F(SoundtrackTest, EveryNoteEndsBeforeTheLoopTurnsAndNothingElseIsSent)
{
    for (const Note& n : notes)
    {
        // A note-off exactly at 136 s would already be too late, since the loop turns there.
        EXPECT_LT(n.Off, k_Length) << "channel " << n.Channel << " note " << n.Pitch << " at " << n.On;
        EXPECT_GT(n.Off, n.On);
    }
    const std::set<int> lights{1, 2, 4, 5, 91, 93};
    for (const MidiFile::Event& e : midi.Events)
    {
        if (e.Kind != MidiFile::mek_Channel)
            continue;
        const int kind = e.Status & 0xF0, channel = e.Status & 0x0F;
        EXPECT_LE(channel, 5) << e.Time;
        EXPECT_LT(e.Time, k_Length);
        if (kind == 0xB0)
        {
            EXPECT_EQ(0, channel) << e.Time;
            EXPECT_EQ(1u, lights.count(e.Data1)) << "controller " << int(e.Data1) << " at " << e.Time;
        }
        else if (kind == 0xC0)
        {
            // Instruments for the four note parts, chosen once.
            EXPECT_GE(channel, 2);
            EXPECT_EQ(0.0, e.Time);
        }
        else
        {
            EXPECT_TRUE(kind == 0x80 || kind == 0x90) << std::hex << kind << " at " << e.Time;
            EXPECT_NE(0, channel) << "a note on the lights' channel at " << e.Time;
        }
    }
}

TEST_F(SoundtrackTest, TheLightsPulseBreatheAndChaseAtMostOnceAThirtySecond)
{
    const auto sent = Controllers();
    for (const auto& [controller, values] : sent)
        for (std::size_t i = 0; i + 1 < values.size(); ++i)
            EXPECT_GE(values[i + 1].first - values[i].first, k_ThirtySecond - 1e-9)
                << "controller " << controller << " at " << values[i + 1].first;
    ASSERT_EQ(6u, sent.size());
    // Main light: full on every beat, 24 by the last thirty-second before the next.
    for (double beat = 0.0; beat < k_Length; beat += k_Quarter)
    {
        // For the beat at 0 s this reads 127 at 0 s, less than 127 at 0.25 s and 24 at 0.4375 s.
        EXPECT_EQ(127, ValueAt(sent.at(1), beat)) << beat;
        EXPECT_EQ(24, ValueAt(sent.at(1), beat + k_Quarter - k_ThirtySecond)) << beat;
        EXPECT_LT(ValueAt(sent.at(1), beat + k_Quarter / 2), 127) << beat;
    }
    // Edge light: a sine of four bars (8 s) about the middle of the range.
    for (double t = 0.0; t < k_Length; t += 0.5)
    {
        // The curve gives 63.5 at 0 s, 127 at 2 s and 0 at 6 s. Controller values are whole
        // numbers, so a tolerance is needed even at the start.
        const double expected = 63.5 + 63.5 * std::sin(2.0 * M_PI * t / 8.0);
        EXPECT_NEAR(expected, ValueAt(sent.at(2), t), 1.5) << t;
    }
    // Corners: one lit per beat, the next one round the square each beat, all four in turn.
    const std::array<int, 4> corners{4, 5, 93, 91};
    // 272 beats are a whole number of rounds of four, so the chase goes on unbroken when the loop
    // turns. Beat 5, at 2.5 s, has 5 % 4 = 1 and lights controller 5.
    for (int beat = 0; beat < static_cast<int>(k_Length / k_Quarter); ++beat)
    {
        const double t = beat * k_Quarter;
        int lit = 0;
        for (int corner : corners)
            lit += ValueAt(sent.at(corner), t) > 0 ? 1 : 0;
        EXPECT_EQ(1, lit) << t;
        EXPECT_EQ(127, ValueAt(sent.at(corners[beat % 4]), t)) << t;
    }
}
}
