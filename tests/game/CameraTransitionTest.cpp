// Scripted moments as event sequences: deaths, respawns, the arena
// transition's phases and the debug key, then the camera track nodes.

#include "CameraYard.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/DeathEvent.h"
#include "Game/GameEntityTags.h"
#include "Game/PlayerSpawnEvent.h"
#include "Util/Input.h"

#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
void PostBare(unsigned id)
{
    Event record;
    record.Id = id;
    record.Channels = 1;
    EventDispatcher::Broadcast(record);
}

// A note of the arena's music, numbered as the scripted moments are.
void PostNote(unsigned note)
{
    ArenaMidiEvent record;
    record.Id = note;
    record.Channels = 1;
    record.ParamFloat = 1.0f;
    record.ParamChar = 127;
    EventDispatcher::Broadcast(record);
}

void PostDeath(unsigned tag)
{
    DeathEvent death;
    death.Position = Vector3(1, 2, 3);
    death.EntityTags.AddTag(tag);
    EventDispatcher::Broadcast(death);
}

struct Targets
{
    float ch0, ch1, ch2;
};
}

class CameraTransitions : public CameraYard
{
protected:
    Handle<CTransform> Transform(const char* name) const { return GameHarness::GetComponent<CTransform>("Gameplay", name); }
    void ExpectChannels(const Targets& t) const
    {
        EXPECT_EQ(t.ch0, camera->shaderChannels[0].target);
        EXPECT_EQ(t.ch1, camera->shaderChannels[1].target);
        EXPECT_EQ(t.ch2, camera->shaderChannels[2].target);
    }
    std::vector<std::pair<int, float>> Requests() const
    {
        std::vector<std::pair<int, float>> out;
        for (const CameraNodeRequest& r : camera->nodeRequests)
            out.emplace_back(r.nodeType, r.time);
        return out;
    }
};

TEST_F(CameraTransitions, ThePlayersDeathPullsTheCameraBackOverTenSeconds)
{
    Step([] { PostDeath(tag_Player); });
    // Handled after this frame's controller update.
    Step([&] {
        EXPECT_EQ(300.0f, camera->dataFinal.DistFromFocus);
        EXPECT_EQ(10.0f, camera->dataFinal.TweenTime);
        EXPECT_EQ(10.0f, camera->dataTweenTime);
        EXPECT_EQ(0.0f, camera->currentDataTween);
        EXPECT_EQ(0.1f, camera->shaderChannels[0].target);
        EXPECT_EQ(0.1f, camera->shaderChannels[0].rate);
    });
    Steps(5 * 64);
    // Halfway through in time, most of the way in distance: e(0.5) of 100 to 300, plus the start offset.
    EXPECT_NEAR(100.0f + 200.0f * 0.7407407f + 20.0f, camera->dataLastFrame.DistFromFocus, 0.5f);
}

TEST_F(CameraTransitions, OtherDeathsAndABareDeathNumberChangeNothing)
{
    const float tween = camera->dataTweenTime;
    Step([] {
        PostDeath(tag_SpiderBot);
        PostBare(15);
    });
    Step([&] {
        EXPECT_EQ(100.0f, camera->dataFinal.DistFromFocus);
        EXPECT_EQ(tween, camera->dataTweenTime);
        EXPECT_NE(0.1f, camera->shaderChannels[0].target);
    });
}

TEST_F(CameraTransitions, ARespawnAfterTheArenasLastPhaseIsOnlyRecorded)
{
    // 24 opens the transition: back to the player and the default.
    Step([] { PostBare(24); });
    Step([&] {
        EXPECT_EQ(player.Get(), camera->focusTarget.Get());
        EXPECT_EQ((std::vector<std::pair<int, float>>{{-1, -1.0f}}), Requests());
        EXPECT_EQ(1.0f, camera->shaderChannels[0].target);
    });
    // 22: one request per orb, the focus ends on the second orb.
    Step([] { PostBare(22); });
    Step([&] {
        EXPECT_EQ(Transform("OrbTwo").Get(), camera->focusTarget.Get());
        EXPECT_EQ((std::vector<std::pair<int, float>>{{1, -1.0f}, {1, -1.0f}}), Requests());
        EXPECT_EQ(0.08f, camera->LerpSpeed);
        EXPECT_EQ(0.5f, camera->shaderChannels[0].target);
        EXPECT_EQ(0, camera->CurrentShader);
    });
    // The first 13 after 22 leaves the camera on the orb.
    Step([] { PostBare(13); });
    Step([&] {
        EXPECT_EQ(Transform("OrbTwo").Get(), camera->focusTarget.Get());
        EXPECT_TRUE(camera->nodeRequests.empty());
    });
    Step([] { PostBare(13); });
    Step([&] {
        EXPECT_EQ(player.Get(), camera->focusTarget.Get());
        EXPECT_EQ((std::vector<std::pair<int, float>>{{-1, -1.0f}}), Requests());
        ExpectChannels({1.0f, 0.0f, 0.0f});
        EXPECT_EQ(0.01f, camera->shaderChannels[1].rate);
        // Nothing else writes the follow rate.
        EXPECT_EQ(0.08f, camera->LerpSpeed);
    });
}

TEST_F(CameraTransitions, MusicNotesNumberedAsTheMomentsMoveNothingAndTheSpawnRecordRefocuses)
{
    Step([&] {
        camera->SetFocus(Handle<CTransform>());
        camera->nodeRequests.clear();
        camera->LerpSpeed = 0.5f;
        for (int channel = 0; channel < 3; ++channel)
            camera->shaderChannels[channel].target = 0.75f;
    });
    Step([] {
        for (unsigned note : {13u, 22u, 24u})
            PostNote(note);
    });
    Step([&] {
        EXPECT_FALSE(camera->focusTarget.IsValid());
        EXPECT_TRUE(camera->nodeRequests.empty());
        EXPECT_EQ(0.5f, camera->LerpSpeed);
        ExpectChannels({0.75f, 0.75f, 0.75f});
    });
    // The checkpoint's record of a respawn is the one a 13 is read as.
    Step([] {
        PlayerSpawnEvent spawn;
        spawn.Id = 13;
        spawn.Channels = 1;
        EventDispatcher::Broadcast(spawn);
    });
    Step([&] {
        EXPECT_EQ(player.Get(), camera->focusTarget.Get());
        EXPECT_EQ((std::vector<std::pair<int, float>>{{-1, -1.0f}}), Requests());
        ExpectChannels({1.0f, 0.0f, 0.0f});
    });
}

TEST_F(CameraTransitions, ARespawnWithoutAPlayerKeepsTheLookAtPointStill)
{
    Step([&] { GameHarness::GetSpace("Gameplay")->RemoveEntity("Player"); });
    Step([] { PostBare(13); });
    Step();
    EXPECT_FALSE(camera->focusTarget.IsValid());
    const Vector3 held = camera->smoothedFocus;
    Steps(3);
    ExpectNear(camera->smoothedFocus, held);
}

TEST_F(CameraTransitions, TheDebugKeyFiresItsEventWithinTheFrame)
{
    struct Case
    {
        const char* name;
        Key held;
        bool refocuses;
    };
    // 13 and 24 refocus on the player in the same frame; a bare 15 and 22 without its
    // key do nothing to the focus here (22 hands it to the orbs).
    const std::vector<Case> cases = {
        {"VGivesARespawn", key_V, true},
        {"BGivesABareDeath", key_B, false},
        {"CGivesTheTransitionsStart", key_C, true},
    };
    auto& input = game.GetInput();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Step([&] {
            camera->SetFocus(Handle<CTransform>());
            camera->dataFinal.DistFromFocus = 100;
        });
        const unsigned frame = game.GetFrame() + 1;
        input.PressKey(frame, c.held);
        input.TapKey(frame, key_LeftControl);
        Step([&] {
            EXPECT_EQ(c.refocuses, camera->focusTarget.Get() == player.Get());
            EXPECT_EQ(100.0f, camera->dataFinal.DistFromFocus);
        });
        input.ReleaseKey(game.GetFrame() + 1, c.held);
        Step();
    }
    // X held: the last phase, onto the second orb.
    const unsigned frame = game.GetFrame() + 1;
    input.PressKey(frame, key_X);
    input.TapKey(frame, key_LeftControl);
    Step([&] { EXPECT_EQ(Transform("OrbTwo").Get(), camera->focusTarget.Get()); });
}

TEST_F(CameraTransitions, TrackNodesKeepTheirXAndTakeThePlayersYAndZ)
{
    Step([&] { player->SetPosition(1, 2, 3); });
    Step();
    ExpectNear(Transform("TrackNear")->GetPosition(), Vector3(5, 2, 3));
    ExpectNear(Transform("TrackFar")->GetPosition(), Vector3(-8, 2, 3));
    ExpectNear(Transform("Untracked")->GetPosition(), Vector3(7, 0, 0));
    // Without a player the nodes stay where they are.
    Step([&] { GameHarness::GetSpace("Gameplay")->RemoveEntity("Player"); });
    Steps(2);
    ExpectNear(Transform("TrackNear")->GetPosition(), Vector3(5, 2, 3));
}

namespace
{
// The camera yard with a second game camera, "CameraTwo", after the first.
class CameraPair : public CameraTransitions
{
protected:
    const char* Scene() const override { return "CameraPair.scene"; }
    void SetUp() override
    {
        CameraTransitions::SetUp();
        second = GameComponent<CGameCamera>(GameHarness::GetEntity("Gameplay", "CameraTwo"), "CGameCamera");
        ASSERT_TRUE(second.IsValid());
    }
    Handle<CGameCamera> second;
};
}

TEST_F(CameraPair, OnlyTheFirstCameraSwitchesNodesButBothHearEveryEvent)
{
    Step([&] {
        camera->dataQueue.clear();
        second->dataQueue.clear();
        player->SetPosition(45, 0, 0);
    });
    Step([&] {
        // The active node is shared: the first camera's switch leaves nothing for the second.
        EXPECT_EQ(1u, camera->dataQueue.size() + second->dataQueue.size());
        PostBare(24);
    });
    Step([&] {
        EXPECT_EQ(1u, camera->nodeRequests.size());
        EXPECT_EQ(1u, second->nodeRequests.size());
    });
    // One press of the debug key sends one event per camera; the later camera hears both.
    const unsigned frame = game.GetFrame() + 1;
    game.GetInput().PressKey(frame, key_C);
    game.GetInput().TapKey(frame, key_LeftControl);
    Step([&] { EXPECT_EQ(camera->nodeRequests.size() + second->nodeRequests.size(), 3u); });
}
