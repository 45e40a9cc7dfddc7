// The opening sequence on a sound bank and music of each test's own: the
// title's letters follow the note-ons of note 1, automation 0 fades the logo
// and greys the text in one frame, and the markers swap the logo, hide it for
// good and hand over to the title screen. Music time counts from the frame
// the music is posted, on the harness's sound clock.

#include "GameExpect.h"
#include "GameHarness.h"
#include "MidiWriter.h"
#include "TitleSequenceWatch.h"

#include "Audio/Audio.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/S_TitlescreenSequence.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Vireo;
using namespace Vireo::AssetGenerator;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameHarness;
using Vireo::Test::HarnessOptions;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

constexpr double k_Dt = 1.0 / 64.0;
constexpr std::uint32_t k_PlayMusic = 0x2BB342DAu;
constexpr std::uint32_t k_EmitterRemoved = 0x22045A6Bu;
// The frames a file's message may take to reach the game: the post's hand-over and the emitter's.
constexpr unsigned k_Lag = 4;

// 480 ticks a quarter at 120 beats a minute.
std::uint32_t Tick(double seconds)
{
    return std::uint32_t(seconds * 960.0 + 0.5);
}

MidiPiece Piece(double seconds)
{
    MidiPiece piece;
    piece.ticksPerQuarter = 480;
    piece.tempos.push_back({0, 500000});
    piece.tracks.emplace_back();
    piece.endTick = Tick(seconds);
    return piece;
}

void Note(MidiPiece& piece, double at, double length, std::uint8_t key = 1, std::uint8_t channel = 0)
{
    piece.tracks[0].notes.push_back({Tick(at), Tick(length), channel, key, 100});
}

void Control(MidiPiece& piece, double at, int value)
{
    piece.tracks[0].controls.push_back({Tick(at), 0, 1, std::uint8_t(value)});
}

void Marker(MidiPiece& piece, double at, const char* text)
{
    piece.texts.push_back({Tick(at), text, false});
}

HarnessOptions Options()
{
    HarnessOptions options;
    options.FrameTime = k_Dt;
    return options;
}

class TitleSequenceYard : public testing::Test
{
protected:
    // Writes the piece and a bank that plays it on the sequence's event,
    // puts that bank in place of the shipped one and loads the fixture.
    // cutBytes cuts the file short by that many bytes, as an interrupted copy leaves it.
    void Start(const MidiPiece& piece, const char* fixture = "TitleSequenceYard.scene", std::size_t cutBytes = 0)
    {
        ASSERT_TRUE(game.IsStarted());
        const std::string folder =
            std::string("test-output/game/TitleSequence/") +
            testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        std::string bytes, error;
        ASSERT_TRUE(WriteMidi(piece, bytes, error)) << error;
        bytes.resize(bytes.size() - std::min(cutBytes, bytes.size()));
        std::ofstream(folder + "/Sequence.mid", std::ios::binary) << bytes;
        std::ofstream(folder + "/Sequence.json")
            << R"({ "Name": "SequenceTest", "Music": [ { "Name": "Opening", "Midi": "Sequence.mid" } ],
  "Events": [ { "Id": "0x2BB342DA", "Name": "Play_Opening", "Actions": [ { "Type": "Play", "Target": "Opening" } ] } ] })";
        ASSERT_TRUE(Audio::UnloadBank("resources/sounds/Game.json"));
        Audio::LoadBank(folder + "/Sequence.json");
        // The sequence must place the camera itself every frame.
        game.SetBeforeFrame([](unsigned) {
            if (const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI(); api.IsValid())
                api->CameraAPI.SetPosition(Vector3(7.0f, 7.0f, 7.0f));
        });
        // The entities join the systems at the end of the first frame.
        game.SetProbe([this](unsigned frame) {
            if (frame > 1)
                samples.push_back(LookAtSequence(frame));
        });
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(fixture)));
        fixturePath = Core::GetCurrentScene();
    }

    void TearDown() override
    {
        game.SetProbe(nullptr);
        game.SetBeforeFrame(nullptr);
    }

    // Runs until the music has played that long (counted from the frame of its post).
    void RunMusic(double seconds)
    {
        while (PostFrame() == 0 && game.GetFrame() < 10)
            game.RunFrame();
        ASSERT_NE(PostFrame(), 0u) << "the sequence never posted its music";
        while (game.GetFrame() < PostFrame() + unsigned(seconds / k_Dt))
            game.RunFrame();
    }

    unsigned PostFrame()
    {
        for (const auto& post : game.GetSound().GetPosts())
        {
            if (post.Call.EventId == k_PlayMusic)
                return post.Frame;
        }
        return 0;
    }

    // The frame in which the game first saw something the file holds at `seconds`, give or take the lag.
    void ExpectSeenAt(unsigned frame, double seconds, const std::string& what)
    {
        const unsigned due = PostFrame() + unsigned(seconds / k_Dt);
        EXPECT_GE(frame, due) << what;
        EXPECT_LE(frame, due + k_Lag) << what;
    }

    const STitlescreenSequence& System() const
    {
        const Handle<Class> type = Reflection::GetType("STitlescreenSequence").DynamicCast<Class>();
        return *static_cast<const STitlescreenSequence*>(Core::GetSystem(*type).GetObject());
    }

    GameHarness game{Options()};
    std::vector<SequenceSample> samples;
    std::string fixturePath;
};

TEST_F(TitleSequenceYard, EachNoteOnShowsOneMoreLetterAndTheCameraIsPlacedEveryFrame)
{
    // Twelve note-ons: one short, one held for 1.5 s, then ten short ones.
    MidiPiece piece = Piece(7.0);
    std::vector<double> onsets = {0.5, 1.0};
    Note(piece, 0.5, 0.2);
    Note(piece, 1.0, 1.5);
    for (int i = 0; i < 10; ++i)
    {
        onsets.push_back(3.0 + 0.4 * i);
        Note(piece, onsets.back(), 0.2);
    }
    // Other notes and channels spell nothing.
    Note(piece, 0.75, 0.1, 2);
    Note(piece, 0.75, 0.1, 1, 1);
    Start(piece);
    RunMusic(7.0);

    const std::vector<unsigned> ons = NoteOns(samples);
    ASSERT_EQ(ons.size(), 12u);
    for (std::size_t i = 0; i < ons.size(); ++i)
        ExpectSeenAt(ons[i], onsets[i], "note " + std::to_string(i));

    const std::vector<std::string> expected = {
        "B\n",          "BR\n",         "BRI\n",         "BRIG\n",        "BRIGH\n",       "BRIGHT\n",
        "BRIGHTV\n",    "BRIGHTVA\n",   "BRIGHTVAL\n",   "BRIGHTVALE\n",  "BRIGHTVALE\n",  "BRIGHTVALE\n"};
    unsigned checked = 0;
    for (const SequenceSample& s : samples)
    {
        if (!s.present)
            continue;
        SCOPED_TRACE(s.frame);
        ++checked;
        ExpectNear(s.camera, Vector3(0.0f, 0.0f, 5.0f), 0.0f);
        ExpectNear(s.scale, Vector3(5.0f, 5.0f, 5.0f), 0.0f);
        const std::size_t shown = std::count_if(ons.begin(), ons.end(), [&](unsigned on) { return on <= s.frame; });
        if (shown == 0)
        {
            // Left as the scene set it, at the place the entrance gave it.
            EXPECT_EQ(s.text, "Waiting");
            EXPECT_EQ(s.font, "Arial");
            EXPECT_EQ(s.size, 12.0f);
            ExpectNear(s.position, Vector3(0.0f, 0.0f, 0.0f), 0.0f);
            continue;
        }
        EXPECT_EQ(s.text, expected[shown - 1]);
        EXPECT_EQ(s.font, "ROBO");
        EXPECT_EQ(s.size, 50.0f);
        ExpectNear(s.position, Vector3(0.0f, 0.1f, 0.0f), 0.0f);
    }
    EXPECT_GT(checked, 440u);
    EXPECT_EQ(System().RevealedCount, 12);
    EXPECT_EQ(samples.back().text, "BRIGHTVALE\n");
}

TEST_F(TitleSequenceYard, AutomationZeroSetsTheLogosOpacityAndTheTextsGreyInTheSameFrame)
{
    MidiPiece piece = Piece(3.0);
    // Up by 127/16 each 1/16 s to full at 1 s, then down the same way to 0 at 2 s.
    for (int step = 0; step <= 16; ++step)
    {
        Control(piece, step / 16.0, (127 * step) / 16);
        Control(piece, 1.0 + step / 16.0, 127 - (127 * step) / 16);
    }
    Note(piece, 0.5, 2.0);
    Start(piece);
    RunMusic(2.5);

    float highest = 0.0f;
    std::vector<float> levels;
    for (const SequenceSample& s : samples)
    {
        if (!s.present)
            continue;
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(s.opacity, s.level);
        if (s.text == "B\n")
        {
            ExpectNear(s.color, Vector3(s.level, s.level, s.level), 0.0f);
        }
        highest = std::max(highest, s.level);
        if (levels.empty() || levels.back() != s.level)
            levels.push_back(s.level);
    }
    // The music drove it: full at 1 s, many steps on the way, 0 at the end.
    EXPECT_EQ(highest, 1.0f);
    EXPECT_GT(levels.size(), 20u);
    EXPECT_EQ(samples.back().level, 0.0f);
    EXPECT_EQ(samples.back().opacity, 0.0f);
}

TEST_F(TitleSequenceYard, TheMarkersSwapAndHideTheLogoAndTheLastLoadsTheTitleScreen)
{
    MidiPiece piece = Piece(4.0);
    Control(piece, 0.0, 127);
    Note(piece, 0.1, 0.2);
    Marker(piece, 0.25, "switch 2");
    Marker(piece, 0.5, "Switch 1");
    Marker(piece, 1.0, "Switch 2");
    // After the hiding the picture still changes, unseen.
    Marker(piece, 1.5, "Switch 1");
    Marker(piece, 2.0, "glitch");
    Marker(piece, 2.25, "Glitch ");
    Marker(piece, 2.5, "Glitch");
    Start(piece);
    RunMusic(2.5);
    for (unsigned i = 0; i < 2 * k_Lag && samples.back().present; ++i)
        game.RunFrame();
    game.RunFrame();

    const unsigned swapped = MarkerFrame(samples, "Switch 1");
    const unsigned hidden = MarkerFrame(samples, "Switch 2");
    const unsigned ended = MarkerFrame(samples, "Glitch");
    ExpectSeenAt(MarkerFrame(samples, "switch 2"), 0.25, "switch 2");
    ExpectSeenAt(swapped, 0.5, "Switch 1");
    ExpectSeenAt(hidden, 1.0, "Switch 2");
    ExpectSeenAt(MarkerFrame(samples, "Glitch "), 2.25, "Glitch with a space");
    ExpectSeenAt(ended, 2.5, "Glitch");
    unsigned secondSwap = 0;
    for (const SequenceSample& s : samples)
    {
        if (s.frame > swapped && std::count(s.markers.begin(), s.markers.end(), "Switch 1") != 0)
            secondSwap = s.frame;
    }
    ExpectSeenAt(secondSwap, 1.5, "the second Switch 1");

    for (const SequenceSample& s : samples)
    {
        SCOPED_TRACE(s.frame);
        if (s.frame <= ended)
        {
            ASSERT_TRUE(s.present);
            EXPECT_EQ(s.scene, fixturePath);
            EXPECT_FALSE(s.titleScreen);
        }
        else
        {
            // From the frame after the marker only the title screen is left.
            EXPECT_FALSE(s.present);
            EXPECT_TRUE(s.titleScreen);
            EXPECT_EQ(s.scene, "resources//scenes//TitleScreen.scene");
            continue;
        }
        if (s.frame < swapped)
        {
            EXPECT_TRUE(s.firstLogo);
        }
        else
        {
            EXPECT_TRUE(s.secondLogo);
        }
        if (s.frame < hidden)
        {
            EXPECT_EQ(s.opacity, s.level);
        }
        else
        {
            EXPECT_EQ(s.opacity, 0.0f);
        }
    }
    // The logo was shown at full strength before it was hidden.
    EXPECT_EQ(samples[hidden - samples.front().frame - 1].opacity, 1.0f);

    // The music's emitter leaves silently; another emitter of the scene posts its farewell.
    std::uint32_t musicObject = ~0u;
    std::vector<std::uint32_t> farewells;
    for (const auto& post : game.GetSound().GetPosts())
    {
        if (post.Call.EventId == k_PlayMusic)
            musicObject = post.Call.GameObject;
        if (post.Call.EventId == k_EmitterRemoved && post.Frame >= ended)
            farewells.push_back(post.Call.GameObject);
    }
    ASSERT_NE(PostFrame(), 0u);
    ASSERT_EQ(farewells.size(), 1u);
    EXPECT_NE(farewells[0], musicObject);
}

TEST_F(TitleSequenceYard, WithoutItsPicturesTheLogoStaysBareAndTheTitleStillGrows)
{
    Resources::Unload(ResourceType::Texture, k_FirstLogo);
    Resources::Unload(ResourceType::Texture, k_SecondLogo);
    MidiPiece piece = Piece(1.5);
    Control(piece, 0.0, 64);
    Marker(piece, 0.25, "Switch 1");
    Note(piece, 0.5, 0.2);
    Start(piece, "TitleSequenceBare.scene");
    RunMusic(1.0);

    ASSERT_FALSE(Resources::Get<Texture>(k_FirstLogo).IsValid());
    ASSERT_NE(MarkerFrame(samples, "Switch 1"), 0u);
    unsigned present = 0;
    for (const SequenceSample& s : samples)
    {
        if (!s.present)
            continue;
        ++present;
        EXPECT_TRUE(s.bare) << s.frame;
        EXPECT_EQ(s.opacity, s.level) << s.frame;
    }
    EXPECT_GT(present, 50u);
    EXPECT_EQ(samples.back().text, "B\n");
    EXPECT_NEAR(samples.back().level, 64.0f / 127.0f, 1e-6f);
}

// The first frame that shows the title screen, 0 when none does.
unsigned TitleScreenFrame(const std::vector<SequenceSample>& samples)
{
    for (const SequenceSample& s : samples)
        if (s.titleScreen && s.scene == "resources//scenes//TitleScreen.scene")
            return s.frame;
    return 0;
}

// A misspelt "Glitch" cannot end the sequence: the title screen follows when
// the piece has played out, with one message.
TEST_F(TitleSequenceYard, MusicThatEndsWithoutItsLastMarkerStillReachesTheTitleScreen)
{
    MidiPiece piece = Piece(2.0);
    Control(piece, 0.0, 127);
    Marker(piece, 0.5, "Switch 1");
    Marker(piece, 1.0, "glitch");
    Start(piece);
    testing::internal::CaptureStderr();
    RunMusic(2.0);
    for (unsigned i = 0; i < 4 * k_Lag; ++i)
        game.RunFrame();
    const std::string said = testing::internal::GetCapturedStderr();

    const unsigned shown = TitleScreenFrame(samples);
    ASSERT_NE(shown, 0u) << "the opening never handed over";
    // Not before the piece's end (the frame after the hand-over shows it).
    EXPECT_GE(shown, PostFrame() + unsigned(2.0 / k_Dt));
    EXPECT_LE(shown, PostFrame() + unsigned(2.0 / k_Dt) + 2 * k_Lag);
    const std::string line = "Title sequence: the music ended without its \"Glitch\" marker";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
}

// A truncated piece leaves the sequence without music: it runs its own length
// in the dark and then shows the title screen, with one message.
TEST_F(TitleSequenceYard, WithoutMusicTheSequenceHandsOverAfterItsOwnLength)
{
    MidiPiece piece = Piece(4.0);
    Marker(piece, 0.5, "Switch 1");
    Marker(piece, 2.5, "Glitch");
    testing::internal::CaptureStderr();
    Start(piece, "TitleSequenceYard.scene", 9);
    RunMusic(STitlescreenSequence::k_OwnLength + 0.25);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(MarkerFrame(samples, "Glitch"), 0u);
    const unsigned shown = TitleScreenFrame(samples);
    ASSERT_NE(shown, 0u) << "the opening never handed over: " << said;
    const unsigned due = PostFrame() + unsigned(STitlescreenSequence::k_OwnLength / k_Dt);
    EXPECT_GE(shown + 2, due);
    EXPECT_LE(shown, due + 2);
    EXPECT_NE(said.find("Sequence.json': Music[0] \"Opening\" skipped"), std::string::npos) << said;
    const std::string line = "Title sequence: no music played the sequence";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
}
}
