// The opening's content: its music as the sound engine reads it from the
// shipped bank (the event the sequence posts plays one piece whose note 1
// spells ten letters between a fade in and a fade out, with its three
// markers, under an arrangement on the other channels heard from the start)
// and its two pictures.

#include "GameAssets.h"
#include "TitleSequenceLogos.h"
#include "TitleSequenceMusic.h"
#include "MusicLevels.h"

#include "Audio/SoundBank.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vireo::AssetGenerator;
using namespace Vireo::Test;

std::string FileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Controller 1's value at a time: the last message at or before it; -1 before the first.
int ControllerAt(const std::vector<std::pair<double, int>>& values, double seconds)
{
    int value = -1;
    for (const auto& [time, v] : values)
    {
        if (time <= seconds + 1e-9)
            value = v;
    }
    return value;
}

TEST(TitleSequenceMusic, TheOpeningsEventPlaysTenLettersBetweenAFadeInAndAFadeOutWithItsMarkers)
{
    std::string error;
    const std::shared_ptr<const SoundBank> bank = SoundBank::Load("resources/sounds/Game.json", error);
    ASSERT_NE(bank, nullptr) << error;
    const SoundBank::Event* event = nullptr;
    for (const SoundBank::Event& candidate : bank->Events)
    {
        if (candidate.Id == 0x2BB342DAu)
            event = &candidate;
    }
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->Actions.size(), 1u);
    ASSERT_EQ(event->Actions[0].Type, SoundBank::sat_Play);
    const SoundBank::Playable& playable = bank->Playables.at(event->Actions[0].Playable);
    EXPECT_EQ(playable.Name, "TitleSequence");
    EXPECT_FALSE(playable.IsPlaylist);
    ASSERT_EQ(playable.Timelines.size(), 1u);
    const SoundBank::Timeline& music = bank->Timelines.at(playable.Timelines[0]);
    EXPECT_TRUE(music.IsMusic);
    EXPECT_FALSE(music.HasLoop);
    // The last marker is reached before the music ends.
    EXPECT_GT(music.Duration, 9.0);

    std::vector<double> ons, offs;
    std::vector<std::pair<double, int>> controller;
    std::vector<std::pair<std::string, double>> markers;
    for (const SoundBank::Item& item : music.Items)
    {
        if (item.Kind == SoundBank::sik_Marker)
        {
            markers.emplace_back(item.Label, item.Time);
            continue;
        }
        SCOPED_TRACE(item.Time);
        // The sequence reads channel 0: note 1 and controller 1; the others are what is heard.
        if ((item.Status & 0x0F) != 0)
            continue;
        const int kind = item.Status & 0xF0;
        if (kind == 0x90 && item.Data2 > 0)
        {
            EXPECT_EQ(item.Data1, 1);
            ons.push_back(item.Time);
        }
        else if (kind == 0x80 || kind == 0x90)
        {
            EXPECT_EQ(item.Data1, 1);
            offs.push_back(item.Time);
        }
        else
        {
            ASSERT_EQ(kind, 0xB0);
            EXPECT_EQ(item.Data1, 1);
            controller.emplace_back(item.Time, item.Data2);
        }
    }
    ASSERT_EQ(ons.size(), 10u);
    ASSERT_EQ(offs.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_NEAR(ons[i], 2.5 + 0.5 * double(i), 1e-6) << i;
        EXPECT_NEAR(offs[i] - ons[i], 0.2, 1e-6) << i;
    }

    // Up from 0 to full over the first 1.5 s, full until the last letter has gone, down to 0 by the last marker.
    EXPECT_EQ(ControllerAt(controller, 0.0), 0);
    EXPECT_EQ(ControllerAt(controller, 1.5), 127);
    EXPECT_LT(ControllerAt(controller, 0.75), 127);
    EXPECT_GT(ControllerAt(controller, 0.75), 0);
    for (double t = 1.5; t <= 7.2; t += 0.05)
        EXPECT_EQ(ControllerAt(controller, t), 127) << t;
    EXPECT_LT(ControllerAt(controller, 8.25), 127);
    EXPECT_GT(ControllerAt(controller, 8.25), 0);
    EXPECT_EQ(ControllerAt(controller, 9.0), 0);
    for (std::size_t i = 1; i < controller.size(); ++i)
    {
        const bool rising = controller[i].first <= 1.5;
        EXPECT_TRUE(rising ? controller[i].second >= controller[i - 1].second
                           : controller[i].second <= controller[i - 1].second)
            << controller[i].first;
    }

    const std::vector<std::pair<std::string, double>> expected = {
        {"Switch 1", 2.0}, {"Switch 2", 7.5}, {"Glitch", 9.0}};
    ASSERT_EQ(markers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(markers[i].first, expected[i].first);
        EXPECT_NEAR(markers[i].second, expected[i].second, 1e-6) << markers[i].first;
    }

    // Heard from the first moment to the last letter: every half second of the
    // first 8 s holds sound, as the mix plays music that is not placed in the world.
    if (!GameSoundFont().empty())
    {
        const std::vector<float> heard = RenderMusic(music, 8.0, error);
        ASSERT_FALSE(heard.empty()) << error;
        const std::size_t window = k_MixRate / 2 * 2;
        for (std::size_t first = 0; first + window <= heard.size(); first += window)
            EXPECT_GT(Decibels(Rms(heard, first, window)), -35.0) << "at " << double(first) / (2 * k_MixRate) << " s";
        EXPECT_LT(Peak(heard), 0.99);
    }

    // The build wrote what the generator describes.
    std::string bytes;
    ASSERT_TRUE(WriteMidi(TitleSequencePiece(), bytes, error)) << error;
    EXPECT_EQ(bytes, FileBytes("resources/sounds/music/TitleSequence.mid"));
}

// Texels of a band of rows whose alpha is above half.
unsigned Opaque(const Image& image, uint32_t firstRow, uint32_t lastRow)
{
    unsigned count = 0;
    for (uint32_t y = firstRow; y < lastRow; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            count += image.rgba[(size_t(y) * image.width + x) * 4 + 3] > 128 ? 1 : 0;
    return count;
}

TEST(TitleSequenceLogos, SquarePicturesWithTheTitlesBandLeftClearOnTheTeamsOne)
{
    for (const auto& [picture, file] : {std::pair{StudioLogo(), "resources/textures/Sprite_Titlescreen_Stonebrook_Logo.dds"},
                                        std::pair{TeamLogo(), "resources/textures/Sprite_Titlescreen_TeamWrenfield.dds"}})
    {
        SCOPED_TRACE(file);
        // The sprite is a square: so are its pictures, clear at the corners.
        EXPECT_EQ(picture.width, 1024u);
        EXPECT_EQ(picture.height, 1024u);
        EXPECT_EQ(Opaque(picture, 0, 16), 0u);
        EXPECT_EQ(Opaque(picture, 1008, 1024), 0u);
        EXPECT_EQ(GameTextureDds(picture), FileBytes(file));
    }
    // The studio's mark above its name.
    const Image studio = StudioLogo();
    EXPECT_GT(Opaque(studio, 150, 610), 100000u);
    EXPECT_GT(Opaque(studio, 680, 860), 10000u);
    // The picture spans the frame's height and the title is spelt across its middle band
    // (rows 455-640): the team's lines stand above and below it.
    const Image team = TeamLogo();
    EXPECT_EQ(Opaque(team, 440, 660), 0u);
    EXPECT_GT(Opaque(team, 200, 340), 10000u);
    EXPECT_GT(Opaque(team, 720, 820), 3000u);
}
}
