// The soundtrack started on the visualizers, and the in-game visualizer's
// markers and playlist-item ends relayed to every space.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Audio/Audio.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_EventDispatcher.h"
#include "Game/EventAs.h"
#include "Game/StringEvent.h"
#include "GameHarness.h"

namespace Vireo::Test
{
namespace
{
constexpr std::uint32_t k_PlaySoundtrack = 0x0E5D4C0Au;

// An event of channel 8 as a space read it: the number, the text and the frame it was sent in.
struct Relayed
{
    unsigned Frame;
    std::string Space;
    unsigned Id;
    unsigned Channels;
    std::string Text;
};

EmitterTrigger Trigger(std::uint32_t kind, const char* text = "")
{
    EmitterTrigger trigger;
    trigger.CallbackType = kind;
    trigger.Text = text;
    return trigger;
}

class MusicControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("MusicYard.scene")));
        game.SetBeforeFrame([this](unsigned frame) {
            const auto found = injected.find(frame);
            if (found == injected.end())
                return;
            // Before the systems of the frame and after the sound emitter's last hand-over.
            for (const auto& [entity, triggers] : found->second)
                GameHarness::GetComponent<CSoundEmitter>("Gameplay", entity)->Triggers = triggers;
        });
        game.SetProbe([this](unsigned frame) {
            for (const char* space : {"Gameplay", "Overlay"})
                for (const Event* record : EventDispatcher::GetEvents(space, 8))
                {
                    // Core's own per-frame records go out on every channel.
                    if (record->Id != 31 && record->Id != 32)
                        continue;
                    const StringEvent* marker = record->Id == 31 ? EventAs<StringEvent>(record) : nullptr;
                    relayed.push_back(
                        {frame - 1, space, record->Id, record->Channels, marker ? marker->StringID : "(no text)"});
                }
        });
    }
    void TearDown() override
    {
        game.SetProbe(nullptr);
        game.SetBeforeFrame(nullptr);
    }

    std::vector<Relayed> InSpace(const std::string& space) const
    {
        std::vector<Relayed> out;
        for (const Relayed& r : relayed)
            if (r.Space == space)
                out.push_back(r);
        return out;
    }
    // Posts of the soundtrack, by game object.
    std::map<std::uint32_t, int> SoundtrackPosts()
    {
        std::map<std::uint32_t, int> posts;
        for (const auto& post : game.GetSound().GetPosts())
            if (post.Call.EventId == k_PlaySoundtrack)
                ++posts[post.Call.GameObject];
        return posts;
    }

    GameHarness game;
    std::map<unsigned, std::map<std::string, std::vector<EmitterTrigger>>> injected;
    std::vector<Relayed> relayed;
};

TEST_F(MusicControllerTest, BothVisualizersStartTheSoundtrackOnceAndAnEmitterWithoutAVisualizerDoesNot)
{
    game.RunFrames(3);
    const std::map<std::uint32_t, int> posts = SoundtrackPosts();
    // The in-game and the main visualizer, each on its own game object; not the bare emitter.
    ASSERT_EQ(2u, posts.size());
    for (const auto& [object, count] : posts)
        EXPECT_EQ(1, count) << "game object " << object;
    EXPECT_FALSE(game.GetSound().HasMessage("0x0E5D4C0A")) << "the sound banks do not know the soundtrack";

    // Leaving the system stops nothing and starts nothing.
    const std::size_t before = game.GetSound().GetPosts().size();
    GameHarness::GetSpace("Gameplay")->RemoveEntity(GameHarness::GetEntity("Gameplay", "InGame")->GetId());
    GameHarness::GetSpace("Gameplay")->RemoveEntity(GameHarness::GetEntity("Gameplay", "Main")->GetId());
    game.RunFrames(3);
    EXPECT_EQ(posts, SoundtrackPosts());
    for (std::size_t i = before; i < game.GetSound().GetPosts().size(); ++i)
        EXPECT_EQ(570710635u, game.GetSound().GetPosts()[i].Call.EventId) << "only the emitters' own removal";
}

TEST_F(MusicControllerTest, MarkersAndItemEndsOfTheInGameVisualizerReachEverySpaceInOrder)
{
    injected[4]["InGame"] = {Trigger(4, "First"), Trigger(1), Trigger(4, ""),    Trigger(0x10000),
                             Trigger(2),          Trigger(6, "Combined"),      Trigger(4, "Visualizer_Init")};
    game.RunFrames(6);
    for (const char* space : {"Gameplay", "Overlay"})
    {
        const std::vector<Relayed> seen = InSpace(space);
        ASSERT_EQ(4u, seen.size()) << space;
        const std::vector<std::pair<unsigned, std::string>> expected = {
            {31, "First"}, {31, ""}, {32, "(no text)"}, {31, "Visualizer_Init"}};
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i].first, seen[i].Id) << space << " " << i;
            EXPECT_EQ(expected[i].second, seen[i].Text) << space << " " << i;
            EXPECT_EQ(8u, seen[i].Channels) << space << " " << i;
            EXPECT_EQ(4u, seen[i].Frame) << space << " " << i;
        }
    }
}

TEST_F(MusicControllerTest, TheMainVisualizerAndABareEmitterRelayNothing)
{
    injected[4]["Main"] = {Trigger(4, "Visualizer_Init"), Trigger(2)};
    injected[4]["InGameWithoutVisualizer"] = {Trigger(4, "Visualizer_Init"), Trigger(2)};
    game.RunFrames(6);
    EXPECT_TRUE(relayed.empty()) << relayed.size() << " relayed, the first " << relayed[0].Text;
}

TEST_F(MusicControllerTest, TheSoundtracksOwnMarkersArriveThroughTheInGameVisualizerOnly)
{
    // Both visualizers play it, but only the in-game one relays: one init at 0.5 s, one cut at 4 s.
    game.RunFrames(260);
    std::vector<std::pair<std::string, unsigned>> markers;
    for (const Relayed& r : InSpace("Gameplay"))
        markers.push_back({r.Text, r.Frame});
    ASSERT_EQ(2u, markers.size());
    EXPECT_EQ("Visualizer_Init", markers[0].first);
    EXPECT_EQ("cut", markers[1].first);
    // Handed over in the frame whose clock passes the marker, relayed in the next (the clock starts at frame 1).
    const double frame = 1.0 / 60.0;
    EXPECT_NEAR(0.5 / frame + 2, markers[0].second, 2.0);
    EXPECT_NEAR(4.0 / frame + 2, markers[1].second, 2.0);
}

TEST_F(MusicControllerTest, TheMusicBankKnowsEverySoundTheWavesAndVisualizersAskFor)
{
    // The spawn sounds, the four debug notes of the block visualizer and its debug state.
    const std::uint32_t events[] = {0x8C529BFDu, 0x00417ED4u, 0x5CD7F887u, 0x690A6D99u,
                                    0x690A6D9Au, 0x690A6D9Bu, 0x690A6D9Cu};
    game.SetBeforeFrame([&](unsigned frame) {
        if (frame != 2)
            return;
        for (std::uint32_t id : events)
            GameHarness::GetComponent<CSoundEmitter>("Gameplay", "InGameWithoutVisualizer")->PushEvent(id);
        EXPECT_TRUE(Audio::SetState(0xD55FED1Au, 0xB48A4391u));
    });
    game.RunFrames(6);
    int posted = 0;
    for (const auto& post : game.GetSound().GetPosts())
        for (std::uint32_t id : events)
            posted += post.Call.EventId == id ? 1 : 0;
    EXPECT_EQ(7, posted);
    for (const auto& message : game.GetSound().GetMessages())
        ADD_FAILURE() << message.Text;
}
}
}
