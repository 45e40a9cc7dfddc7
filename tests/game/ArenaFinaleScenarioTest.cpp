// Scenario: the shipped level from its arena to the title. The player walks
// through the arena's doors, the harness breaks every wave object as it
// stands, the arena completes and the transition draws him in with the camera
// on the orb, carries the game 600 down and brings him back at the next
// arena's checkpoint, where its combat track's node frames him and the harness
// keeps him whole; the master turret beyond it wakes on him and its
// theme's "Fire" loads the title screen, after which nothing of the level is
// left: the title stands exactly as when loaded on its own.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AITargeting.h"
#include "Game/C_ArenaController.h"
#include "Game/C_ArenaDoor.h"
#include "Game/C_GameCamera.h"
#include "Game/C_GameCameraNode.h"
#include "Game/C_Health.h"
#include "Game/EventAs.h"
#include "Util/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr std::uint32_t k_Theme = 0x9E620613u;
// Where the level places the arena, and the next one the transition makes below it.
const Vector3 k_Arena(0.0f, 0.0f, -420.0f);
const Vector3 k_NextArena(0.0f, -600.0f, -420.0f);
// The arena's checkpoint stands 4 above its floor's centre.
const Vector3 k_NextCheckpoint(0.0f, -596.0f, -420.0f);
// On the approach floor, farther than 20 from both door leaves (about 25).
const Vector3 k_Start(0.0f, 0.51f, -370.0f);
// The theme's "Fire" marker, 31.5 s in, at 1/60 s a frame.
constexpr unsigned k_FireFrames = 1890;

struct Posted
{
    unsigned Frame;
    unsigned Id;
};

std::vector<Handle<Entity>> Live(const Handle<Space>& space)
{
    std::vector<Handle<Entity>> out;
    if (!space.IsValid())
        return out;
    for (const Handle<Entity>& e : space->GetEntities())
        if (e.IsValid() && !e->IsRemoved())
            out.push_back(e);
    return out;
}

std::vector<Handle<Entity>> Named(const Handle<Space>& space, const std::string& name)
{
    std::vector<Handle<Entity>> out;
    for (const Handle<Entity>& e : Live(space))
        if (e->GetName() == name)
            out.push_back(e);
    return out;
}

std::map<std::string, unsigned> NameCounts(const Handle<Space>& space)
{
    std::map<std::string, unsigned> counts;
    for (const Handle<Entity>& e : Live(space))
        ++counts[e->GetName()];
    return counts;
}

unsigned SpaceCount()
{
    unsigned spaces = 0;
    for (const Handle<Space>& each : Core::GetSpaces())
        spaces += each.IsValid() ? 1 : 0;
    return spaces;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}

TEST(ArenaFinale, FromTheArenaDownToTheMasterTurretAndBackAtTheTitle)
{
    HarnessOptions options;
    options.Seed = 46;
    options.Width = 320;
    options.Height = 180;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    ASSERT_TRUE(space.IsValid());
    const Handle<Entity> arena = space->GetEntity("Arena");
    const Handle<Entity> player = space->GetEntity("Player");
    const Handle<Entity> turret = space->GetEntity("MasterTurret");
    const Handle<Entity> camera = space->GetEntity("Camera");
    ASSERT_TRUE(arena.IsValid() && player.IsValid() && turret.IsValid() && camera.IsValid());
    const UniqueId arenaId = arena->GetId();
    const UniqueId firstPlayerId = player->GetId();
    const Handle<CArenaController> controller = GameComponent<CArenaController>(arena, "CArenaController");
    const Handle<CStateMachineManager> machines = arena->GetComponent<CStateMachineManager>();
    const Handle<CGameCamera> view = GameComponent<CGameCamera>(camera, "CGameCamera");
    const Handle<CAITargeting> senses = GameComponent<CAITargeting>(turret, "CAITargeting");
    ASSERT_TRUE(controller.IsValid() && machines.IsValid() && view.IsValid() && senses.IsValid());
    EXPECT_EQ(k_Arena, arena->GetComponent<CTransform>()->GetWorldPosition());

    struct Leaf
    {
        const char* Name;
        Handle<CTransform> Transform;
        Vector3 Closed, Open;
        float Widest = 0.0f;
    };
    std::vector<Leaf> leaves{{"ArenaDoorRight", {}, Vector3(-2.5f, 3.5f, -394.5f), Vector3(-7.5f, 3.5f, -394.5f)},
                             {"ArenaDoorLeft", {}, Vector3(2.5f, 3.5f, -394.5f), Vector3(7.5f, 3.5f, -394.5f)}};
    for (Leaf& leaf : leaves)
    {
        const Handle<Entity> door = space->GetEntity(leaf.Name);
        ASSERT_TRUE(door.IsValid()) << leaf.Name;
        leaf.Transform = door->GetComponent<CTransform>();
        ASSERT_TRUE(GameComponent<CArenaDoor>(door, "CArenaDoor").IsValid()) << leaf.Name;
        EXPECT_EQ(leaf.Closed, leaf.Transform->GetPosition()) << leaf.Name;
    }

    // Everything the level holds, to look for after the title has come.
    std::set<UniqueId> levelIds;
    for (const Handle<Entity>& e : Live(space))
        levelIds.insert(e->GetId());

    std::vector<Posted> posted;
    std::vector<unsigned> spawnEvents;
    std::map<unsigned, std::multiset<std::string>> broken;
    unsigned pullBegan = 0, descentBegan = 0, respawnFrame = 0, activeFrame = 0, titleFrame = 0;
    unsigned cameraOnOrb = 0, cameraOnPlayer = 0;
    bool nodeSettingsOnOrb = false, playerDuringDescent = false, targetBeforeRespawn = false;
    bool leavesClosedAtRespawn = false;
    Vector3 respawnAt;
    Handle<CTransform> respawnedTransform;
    std::vector<Vector3> nextArenas;

    game.SetProbe([&](unsigned frame) {
        const Handle<Space> gameplay = GameHarness::GetSpace("Gameplay");
        if (!gameplay.IsValid())
        {
            if (titleFrame == 0)
                titleFrame = frame;
            return;
        }
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", 1))
            if (IsPlainEvent(record) && record->Id >= 17 && record->Id <= 24)
                posted.push_back({frame - 1, record->Id});
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", 2))
            if (record->Id == 13)
                spawnEvents.push_back(frame - 1);

        const bool arenaHere = gameplay->GetEntity(arenaId).IsValid() && !arena->IsRemoved();
        // The harness breaks every wave object of the first arena as it stands.
        if (respawnFrame == 0)
        {
            for (const Handle<Entity>& object : Live(gameplay))
            {
                if (!object->GetTags().HasTag(25))
                    continue;
                const Handle<CHealth> health = GameComponent<CHealth>(object, "CHealth");
                if (health.IsValid() && health->Health > 0.0f)
                {
                    health->Health = 0.0f;
                    broken[arenaHere ? controller->CurrentWave : 99].insert(object->GetName());
                }
            }
        }
        for (Leaf& leaf : leaves)
            if (leaf.Transform.IsValid())
                leaf.Widest = std::max(leaf.Widest, (leaf.Transform->GetPosition() - leaf.Closed).Length());

        if (arenaHere)
        {
            if (const StateMachine* transition = machines->GetStateMachine(1))
            {
                if (transition->GetStateBegin() == 1)
                {
                    pullBegan = frame;
                    for (const Handle<Entity>& other : Named(gameplay, "Arena"))
                        if (other->GetId() != arenaId)
                            nextArenas.push_back(other->GetComponent<CTransform>()->GetWorldPosition());
                }
                if (transition->GetStateBegin() == 2)
                    descentBegan = frame;
            }
        }
        if (pullBegan != 0 && descentBegan == 0)
        {
            for (const Handle<Entity>& orb : Named(gameplay, "TransitionOrb"))
            {
                if (cameraOnOrb == 0 && view->focusTarget.Get() == orb->GetComponent<CTransform>().Get())
                    cameraOnOrb = frame;
            }
            // The transition's camera node, asked for by its type.
            nodeSettingsOnOrb |= view->dataFinal.DistFromFocus == 60.0f && view->dataFinal.AngleWithGround == 0.9f;
        }
        if (descentBegan != 0 && respawnFrame == 0)
        {
            const std::vector<Handle<Entity>> players = Named(gameplay, "Player");
            if (!players.empty())
            {
                respawnFrame = frame;
                respawnedTransform = players[0]->GetComponent<CTransform>();
                respawnAt = respawnedTransform->GetWorldPosition();
            }
        }
        if (descentBegan != 0 && frame > descentBegan && respawnFrame == 0 && !Named(gameplay, "Player").empty())
            playerDuringDescent = true;
        // Half a second after he is back (a door moves only while an opener exists):
        // shut again, short of closed by at most a frame's share of the 5.
        if (respawnFrame != 0 && frame == respawnFrame + 30)
        {
            leavesClosedAtRespawn = true;
            for (const Leaf& leaf : leaves)
                leavesClosedAtRespawn &= (leaf.Transform->GetPosition() - leaf.Closed).Length() < 0.05f;
        }
        // He stands idle in the next arena while its waves run: the harness keeps him whole,
        // or the dives of its spider bots would decide whether he lives to the end.
        if (respawnFrame != 0)
            for (const Handle<Entity>& back : Named(gameplay, "Player"))
                if (const Handle<CHealth> health = GameComponent<CHealth>(back, "CHealth"); health.IsValid())
                    health->Health = health->GetMaxHealth();
        if (respawnFrame != 0 && cameraOnPlayer == 0 && respawnedTransform.IsValid() &&
            view->focusTarget.Get() == respawnedTransform.Get())
            cameraOnPlayer = frame;

        if (turret.IsValid() && !turret->IsRemoved())
        {
            if (respawnFrame == 0 && senses->HasTarget())
                targetBeforeRespawn = true;
            const StateMachine* machine = turret->GetComponent<CStateMachineManager>()->GetStateMachine(0);
            if (machine != nullptr && machine->GetStateBegin() == 1)
                activeFrame = frame;
        }
    });

    game.RunFrame();
    player->GetComponent<CTransform>()->SetPosition(k_Start);
    player->GetComponent<CRigidBody>()->SetLinearVelocity(Vector3(0, 0, 0));
    // The camera comes over from the yard.
    game.RunFrames(120);
    EXPECT_FALSE(game.SaveFrame("ArenaDoors").empty());
    for (const Leaf& leaf : leaves)
        EXPECT_EQ(leaf.Closed, leaf.Transform->GetPosition()) << leaf.Name << ": opened with nobody near";

    // The walk: the stick held towards -z in the camera's basis, until the arena counts down.
    const StateMachine* waves = machines->GetStateMachine(0);
    ASSERT_NE(nullptr, waves);
    game.GetInput().ConnectGamepad(game.GetFrame() + 1);
    bool walking = true;
    game.SetBeforeFrame([&](unsigned frame) {
        float x = 0.0f, y = 0.0f;
        if (walking)
        {
            const Handle<CTransform> eye = camera->GetComponent<CTransform>();
            Vector3 forward = eye->GetWorldForward(), right = eye->GetWorldRight();
            forward.y = right.y = 0.0f;
            forward = forward.Normalized();
            right = right.Normalized();
            // Steering is forward * stick y + right * -stick x.
            const Vector3 way(0.0f, 0.0f, -1.0f);
            x = -right.Dot(way);
            y = forward.Dot(way);
        }
        game.GetInput().SetGamepadAxis(frame, ga_LeftX, x);
        game.GetInput().SetGamepadAxis(frame, ga_LeftY, y);
    });
    for (int i = 0; i < 900 && waves->GetState() == 0; ++i)
        game.RunFrame();
    walking = false;
    game.RunFrame();
    ASSERT_EQ(2u, waves->GetState()) << "the player never entered the arena";
    EXPECT_LT(player->GetComponent<CTransform>()->GetWorldPosition().z, -394.5f);

    // Three waves, broken as they stand, the pauses between; then the pull.
    for (int i = 0; i < 60 * 60 && pullBegan == 0; ++i)
        game.RunFrame();
    ASSERT_NE(0u, pullBegan) << "the arena never completed";
    game.RunFrames(150);
    EXPECT_FALSE(game.SaveFrame("Pull").empty());
    for (int i = 0; i < 60 * 20 && respawnFrame == 0; ++i)
        game.RunFrame();
    ASSERT_NE(0u, respawnFrame) << "the player never came back";
    game.RunFrames(120);
    EXPECT_FALSE(game.SaveFrame("NextArena").empty());
    // Back in the next arena, its combat track's node frames him once the tweens have run out.
    game.RunFrames(120);
    Handle<CGameCameraNode> combatView;
    for (const Handle<Entity>& e : Live(space))
        if (e->GetTags().HasTag(34) && e->GetComponent("CGameCameraNode").IsValid())
            combatView = GameComponent<CGameCameraNode>(e, "CGameCameraNode");
    ASSERT_TRUE(combatView.IsValid()) << "the next arena's track carries no camera node";
    EXPECT_EQ(combatView->data.DistFromFocus, view->dataLastFrame.DistFromFocus);
    EXPECT_EQ(combatView->data.AngleWithGround, view->dataLastFrame.AngleWithGround);
    EXPECT_NEAR(combatView->data.ViewDirection.Normalized().z, view->dataLastFrame.ViewDirection.z, 1e-6f);
    for (int i = 0; i < 60 * 40 && titleFrame == 0; ++i)
        game.RunFrame();
    ASSERT_NE(0u, titleFrame) << "the title never came";
    game.RunFrames(3);
    game.SetProbe(nullptr);
    game.SetBeforeFrame(nullptr);
    EXPECT_FALSE(game.SaveFrame("Title").empty());

    // The doors slid apart to their ends (short by a frame's share) as he came, and shut behind him.
    for (const Leaf& leaf : leaves)
    {
        EXPECT_GT(leaf.Widest, 5.0f - 5.0f / 120.0f - 1e-3f) << leaf.Name;
        EXPECT_LE(leaf.Widest, 5.0f + 1e-3f) << leaf.Name;
    }
    EXPECT_TRUE(leavesClosedAtRespawn);

    // The first arena's events, in order: countdown, three waves with their ends, completion, the transition.
    std::map<unsigned, std::vector<unsigned>> at;
    std::vector<unsigned> order;
    for (const Posted& p : posted)
    {
        if (p.Frame >= respawnFrame && p.Id <= 21)
            continue; // the next arena's own run
        at[p.Id].push_back(p.Frame);
        order.push_back(p.Id);
    }
    EXPECT_EQ((std::vector<unsigned>{17, 18, 20, 18, 20, 18, 20, 21, 22, 23, 24}), order);
    ASSERT_EQ(1u, at[22].size());
    EXPECT_EQ(pullBegan, at[22][0]);
    EXPECT_EQ(at[21][0] + 2, at[22][0]);
    ASSERT_EQ(1u, at[23].size());
    EXPECT_EQ(descentBegan, at[23][0]);
    // Spider bots, then a turret and a sentry, then the pillar, all broken while the first arena stood.
    EXPECT_EQ((std::map<unsigned, std::multiset<std::string>>{{0, {"ArenaSpiderBot", "ArenaSpiderBot"}},
                                                              {1, {"ArenaSentry", "ArenaTurret"}},
                                                              {2, {"ArenaPillar"}}}),
              broken);

    // 22 puts the camera on the orb with the transition node's settings.
    ASSERT_NE(0u, cameraOnOrb);
    EXPECT_LE(cameraOnOrb, pullBegan + 2);
    EXPECT_TRUE(nodeSettingsOnOrb);

    // The next arena 600 below; the descent took him, and three seconds later the newest checkpoint, the next arena's, brought him back.
    EXPECT_EQ(std::vector<Vector3>{k_NextArena}, nextArenas);
    EXPECT_FALSE(playerDuringDescent);
    EXPECT_GE(respawnFrame - descentBegan, 180u);
    EXPECT_LE(respawnFrame - descentBegan, 181u);
    EXPECT_EQ(k_NextCheckpoint, respawnAt);
    EXPECT_EQ(std::vector<unsigned>{respawnFrame}, spawnEvents);
    ASSERT_NE(0u, cameraOnPlayer) << "the camera never came back to the player";
    EXPECT_LE(cameraOnPlayer, respawnFrame + 2);

    // The turret slept through the level and woke on the player in the next arena, its theme with it.
    EXPECT_FALSE(targetBeforeRespawn);
    ASSERT_NE(0u, activeFrame) << "the master turret never woke";
    EXPECT_GT(activeFrame, respawnFrame);
    EXPECT_LE(activeFrame, respawnFrame + 6);
    std::vector<unsigned> themes;
    for (const auto& post : game.GetSound().GetPosts())
        if (post.Call.EventId == k_Theme)
            themes.push_back(post.Frame);
    EXPECT_EQ(std::vector<unsigned>{activeFrame}, themes);
    // "Fire", and the frames that hand the marker over.
    EXPECT_GE(titleFrame - activeFrame, k_FireFrames);
    EXPECT_LE(titleFrame - activeFrame, k_FireFrames + 4);

    // The title alone: one space, none of the level's entities, every sound object of the level let go.
    EXPECT_TRUE(EndsWith(Core::GetCurrentScene(), "Titlescreen.scene")) << Core::GetCurrentScene();
    EXPECT_EQ(1u, SpaceCount());
    const Handle<Space> title = GameHarness::GetSpace("TitleScreen");
    ASSERT_TRUE(title.IsValid());
    for (const Handle<Entity>& e : title->GetEntities())
        EXPECT_EQ(0u, levelIds.count(e->GetId())) << e->GetName();
    EXPECT_FALSE(player.IsValid());
    EXPECT_FALSE(turret.IsValid());
    EXPECT_FALSE(arena.IsValid());
    // The level's sound objects: registered once it ran (the game's own object comes at start-up).
    std::map<std::uint32_t, unsigned> soundObjects;
    for (const auto& c : game.GetSound().GetCommands())
    {
        if (c.Frame == 0 || c.Frame >= titleFrame - 1)
            continue;
        if (c.Call.Type == AudioCommand::ack_Register)
            soundObjects[c.Call.GameObject] = c.Frame;
        if (c.Call.Type == AudioCommand::ack_Unregister)
            soundObjects.erase(c.Call.GameObject);
    }
    EXPECT_FALSE(soundObjects.empty());
    for (const auto& c : game.GetSound().GetCommands(AudioCommand::ack_Unregister))
        if (c.Frame >= titleFrame - 1)
            soundObjects.erase(c.Call.GameObject);
    for (const auto& [object, frame] : soundObjects)
        ADD_FAILURE() << "the level's sound object " << object << " (registered in frame " << frame
                      << ") is still registered under the title";

    // And the same title as one loaded on its own.
    const std::map<std::string, unsigned> leftByLevel = NameCounts(title);
    ASSERT_TRUE(game.LoadScene(".//resources//scenes//TitleScreen.scene"));
    game.RunFrames(3);
    EXPECT_EQ(NameCounts(GameHarness::GetSpace("TitleScreen")), leftByLevel);
    EXPECT_EQ(1u, SpaceCount());
}
}
