// The title screen's generated files as their readers see them: the theme
// through the sound engine's MIDI reader, the prompts as pictures.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "Audio/MidiFile.h"
#include "TitleScreenAssets.h"

namespace
{
using namespace Vireo::AssetGenerator;

std::string FileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TitleTheme, FortySecondsAtNinetySixWithEveryNoteEndedBeforeTheLoop)
{
    MidiFile midi;
    std::string error;
    ASSERT_TRUE(midi.Load("resources/sounds/music/TitleTheme.mid", error)) << error;
    // 16 bars of 4 beats at 96 a minute: 64 x 0.625 s.
    EXPECT_DOUBLE_EQ(midi.Duration, 40.0);
    EXPECT_DOUBLE_EQ(k_TitleThemeSeconds, 40.0);
    std::map<std::pair<int, int>, double> held;
    std::map<int, int> notesPerChannel, programs;
    for (const MidiFile::Event& e : midi.Events)
    {
        if (e.Kind != MidiFile::mek_Channel)
            continue;
        const int kind = e.Status & 0xF0, channel = e.Status & 0x0F;
        if (kind == 0xC0)
        {
            EXPECT_DOUBLE_EQ(e.Time, 0.0);
            programs[channel] = e.Data1;
        }
        else if (kind == 0x90 && e.Data2 > 0)
        {
            EXPECT_EQ(held.count({channel, e.Data1}), 0u) << "struck twice at " << e.Time;
            held[{channel, e.Data1}] = e.Time;
            ++notesPerChannel[channel];
        }
        else if (kind == 0x80 || kind == 0x90)
        {
            ASSERT_EQ(held.erase({channel, e.Data1}), 1u) << "a note-off without its note at " << e.Time;
            EXPECT_LT(e.Time, 40.0) << "held over the loop point";
        }
    }
    EXPECT_TRUE(held.empty());
    // Pad, harp, bass, flute (General MIDI numbers from 0).
    EXPECT_EQ(programs, (std::map<int, int>{{0, 89}, {1, 46}, {2, 32}, {3, 73}}));
    // Three pad notes, eight harp notes and two bass notes a bar; the tune from bar 5.
    EXPECT_EQ(notesPerChannel[0], 16 * 3);
    EXPECT_EQ(notesPerChannel[1], 16 * 8);
    EXPECT_EQ(notesPerChannel[2], 16 * 2);
    EXPECT_EQ(notesPerChannel[3], 6 * 4);
    // The build wrote what the generator describes.
    std::string bytes;
    ASSERT_TRUE(WriteMidi(TitleThemePiece(), bytes, error)) << error;
    EXPECT_EQ(bytes, FileBytes("resources/sounds/music/TitleTheme.mid"));
}

TEST(TitlePrompt, TheWordsSitWhiteInTheMiddleOfAClearPicture)
{
    for (const char* words : {"Press Start", "Press Space"})
    {
        SCOPED_TRACE(words);
        const Image image = TitlePrompt(words);
        ASSERT_EQ(image.width, 512u);
        ASSERT_EQ(image.height, 128u);
        int left = 512, right = -1, top = 128, bottom = -1, white = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 512; ++x)
            {
                const uint8_t* t = &image.rgba[(size_t(y) * 512 + size_t(x)) * 4];
                if (t[3] == 0)
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                white += t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] == 255 ? 1 : 0;
            }
        EXPECT_GT(white, 1000);
        // A clear margin all round, the words in the middle (the shadow adds 3 px right and down).
        EXPECT_GT(left, 40);
        EXPECT_LT(right, 472);
        EXPECT_GT(top, 8);
        EXPECT_LT(bottom, 120);
        EXPECT_NEAR((left + right) / 2.0, 256.0 + 1.5, 4.0);
        EXPECT_NEAR((top + bottom) / 2.0, 64.0, 12.0);
    }
    // Different words, different pictures.
    EXPECT_NE(TitlePrompt("Press Start").rgba, TitlePrompt("Press Space").rgba);
}
}
