// A play session on the shipped first scene with a gamepad: the orb circles
// the player, a lock on the pillar, a full draw thrown into the pillar's timed
// slot, which throws it back and loses health, the hazard, and a spider bot
// killed by the release of the orb it caught.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Animation/Core_CAnimationController.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_DamageOnRelease.h"
#include "Game/C_Health.h"
#include "Game/C_Orb.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_OrbSlot.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_TimedOrbSlot.h"
#include "Game/DeathEvent.h"
#include "Game/EventAs.h"
#include "Game/GameEntityTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Vireo;
using Vireo::Test::GameHarness;
using ZRV_Math::Vector3;

namespace
{
constexpr std::uint32_t k_DrawSound = 0xA8AA2C47u;
constexpr std::uint32_t k_HoldSound = 0xC506A80Cu;
constexpr std::uint32_t k_FireSound = 0xB77690EFu;

float Horizontal(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

class OrbSession : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadGameplay());
        space = GameHarness::GetSpace("Gameplay");
        player = GameHarness::GetEntity("Gameplay", "Player");
        pillar = GameHarness::GetEntity("Gameplay", "SlotPillar");
        ASSERT_TRUE(space.IsValid() && player.IsValid() && pillar.IsValid());
        // The module keeps these classes' type information: found by registered name.
        launcher = player->GetComponent("COrbLauncher").StaticCast<COrbLauncher>();
        ASSERT_TRUE(launcher.IsValid());
    }

    // Frames until the condition holds, at most limit; false when it never did.
    template <typename F>
    bool RunUntil(unsigned limit, F&& condition)
    {
        for (unsigned i = 0; i < limit; ++i)
        {
            game.RunFrame();
            if (condition())
                return true;
        }
        return false;
    }

    // The first frame from index on that posted the event, 0 for none.
    unsigned PostFrame(std::uint32_t event, std::size_t from = 0)
    {
        const auto posts = game.GetSound().GetPosts();
        for (std::size_t i = from; i < posts.size(); ++i)
        {
            if (posts[i].Call.EventId == event)
                return posts[i].Frame;
        }
        return 0;
    }

    // The player turned towards a point, as a push of the stick leaves it.
    void Face(const Vector3& point)
    {
        Vector3 towards = point - player->GetComponent<CTransform>()->GetWorldPosition();
        towards.y = 0.0f;
        player->GetComponent("CPlayerMovement").StaticCast<CPlayerMovement>()->FacingDirection = towards.Normalized();
    }

    // The left stick pushed from the next frame so the move, taken on the game
    // camera's flattened view and its right, heads for the point.
    void PushTowards(const Vector3& point)
    {
        const Handle<Entity> camera = GameHarness::GetEntity("Gameplay", "Camera");
        ASSERT_TRUE(camera.IsValid());
        const Vector3 view = camera->GetComponent<CTransform>()->GetWorldForward();
        const Vector3 ahead = Vector3(view.x, 0.0f, view.z).Normalized();
        const Vector3 right(-ahead.z, 0.0f, ahead.x);
        Vector3 towards = point - player->GetComponent<CTransform>()->GetWorldPosition();
        towards.y = 0.0f;
        towards = towards.Normalized();
        auto& input = game.GetInput();
        input.SetGamepadAxis(game.GetFrame() + 1, ga_LeftX, towards.Dot(right));
        input.SetGamepadAxis(game.GetFrame() + 1, ga_LeftY, towards.Dot(ahead));
    }
    Handle<Entity> Orb() const { return space->GetEntity(launcher->OrbId); }
    StateMachine* LauncherMachine() const
    {
        return player->GetComponent<CStateMachineManager>()->GetStateMachine(k_OrbLauncherMachine);
    }

    // Holds the right trigger from the next frame for frames frames, then lets go.
    void Draw(unsigned frames)
    {
        auto& input = game.GetInput();
        input.SetGamepadAxis(game.GetFrame() + 1, ga_RightTrigger, 1.0f);
        input.SetGamepadAxis(game.GetFrame() + 1 + frames, ga_RightTrigger, 0.0f);
        game.RunFrames(frames);
    }

    GameHarness game;
    Handle<Space> space;
    Handle<Entity> player;
    Handle<Entity> pillar;
    Handle<COrbLauncher> launcher;
};

TEST_F(OrbSession, ThePillarCatchesAndThrowsBackAndTheSpiderBotDiesOfItsOrb)
{
    auto& input = game.GetInput();
    input.ConnectGamepad(1, 0);
    const Handle<CTransform> playerTransform = player->GetComponent<CTransform>();

    // Frame 2: the orbit orb is made; then it keeps to the circle's height and within its radius.
    game.RunFrames(2);
    Handle<Entity> orbitOrb = space->GetEntity("OrbitOrb");
    ASSERT_TRUE(orbitOrb.IsValid());
    Vector3 last = orbitOrb->GetComponent<CTransform>()->GetPosition();
    for (int i = 0; i < 30; ++i)
    {
        game.RunFrame();
        const Vector3 now = orbitOrb->GetComponent<CTransform>()->GetPosition();
        EXPECT_NE(now, last);
        EXPECT_LE(Horizontal(now - playerTransform->GetWorldPosition()), 4.0f + 1e-3f);
        EXPECT_NEAR(now.y, playerTransform->GetWorldPosition().y + 1.0f, 0.1f);
        last = now;
    }

    // Left Shoulder facing the pillar: the marker hangs on it in that frame and turns from the next.
    Face(pillar->GetComponent<CTransform>()->GetWorldPosition());
    game.RunFrames(2);
    input.PressGamepadButton(game.GetFrame() + 1, btn_LeftShoulder, 0);
    game.RunFrame();
    const Handle<Entity> marker = space->GetEntity("PlayerTargetLock");
    ASSERT_TRUE(marker.IsValid());
    EXPECT_TRUE(marker->GetTags().HasTag(1000));
    EXPECT_EQ(marker->GetComponent<CTransform>()->GetParent().Get(), pillar->GetComponent<CTransform>().Get());
    const ZRV_Math::Quaternion hung = marker->GetComponent<CTransform>()->GetRotation();
    game.RunFrame();
    const ZRV_Math::Quaternion turned = marker->GetComponent<CTransform>()->GetRotation();
    EXPECT_FALSE(hung.w == turned.w && hung.z == turned.z);

    // The right trigger for 50 frames: the draw clip at 1.75, its sound, the hold 0.5 s of audio later.
    const std::size_t postsBefore = game.GetSound().GetPosts().size();
    const unsigned drawStart = game.GetFrame() + 1;
    Draw(50);
    const Handle<CAnimationController> animation = player->GetComponent<CAnimationController>();
    ASSERT_TRUE(animation.IsValid());
    ASSERT_TRUE(animation->GetCurrentAnimation().IsValid());
    EXPECT_EQ(animation->GetCurrentAnimation()->GetResourceName(), "Anim_Player_Draw");
    EXPECT_FLOAT_EQ(animation->PlaybackSpeed, 1.75f);
    const unsigned drawPosted = PostFrame(k_DrawSound, postsBefore);
    const unsigned holdPosted = PostFrame(k_HoldSound, postsBefore);
    ASSERT_NE(drawPosted, 0u);
    ASSERT_NE(holdPosted, 0u);
    EXPECT_GE(drawPosted, drawStart);
    EXPECT_NEAR((holdPosted - drawPosted) * game.GetFrameTime(), 0.5, 2.5 * game.GetFrameTime());
    EXPECT_FALSE(space->GetEntity("OrbitOrb").IsValid());

    // Released: the shot's sound, the orb into the pillar's sensor as its child, held the frame after.
    const Handle<COrbSlot> slot = pillar->GetComponent<COrbSlot>();
    const Handle<CHealth> pillarHealth = pillar->GetComponent<CHealth>();
    ASSERT_TRUE(slot.IsValid() && pillarHealth.IsValid());
    ASSERT_EQ(pillarHealth->Health, 100.0f);
    unsigned captured = 0;
    unsigned released = 0;
    float healthAtRelease = -1.0f;
    Vector3 ejection;
    unsigned ejectedState = StateMachine::k_NoState;
    game.SetProbe([&](unsigned frame) {
        if (slot->HasFlag(osf_Captured) && captured == 0)
            captured = frame;
        if (slot->HasFlag(osf_Released) && released == 0)
        {
            released = frame;
            healthAtRelease = pillarHealth->Health;
            if (const Handle<Entity> orb = Orb())
            {
                ejection = orb->GetComponent<CRigidBody>()->GetLinearVelocity();
                ejectedState = orb->GetComponent<CStateMachineManager>()->GetStateMachine(k_OrbMachine)->GetNextState();
            }
        }
    });
    ASSERT_TRUE(RunUntil(30, [&] { return captured != 0; }));
    EXPECT_NE(PostFrame(k_FireSound, postsBefore), 0u);
    const Handle<Entity> orb = Orb();
    ASSERT_TRUE(orb.IsValid());
    EXPECT_EQ(slot->HeldOrbId, orb->GetId());
    EXPECT_EQ(orb->GetComponent<CTransform>()->GetParent().Get(),
              space->GetEntity(slot->SensorId)->GetComponent<CTransform>().Get());
    game.RunFrame();
    EXPECT_EQ(orb->GetComponent<CStateMachineManager>()->GetStateMachine(k_OrbMachine)->GetState(),
              static_cast<unsigned>(os_Held));
    EXPECT_FALSE(game.SaveFrame("OrbInThePillar").empty());

    // One second after the capture: loose along the pillar's forward at 10, and 25 health less in that frame.
    ASSERT_TRUE(RunUntil(80, [&] { return released != 0; }));
    EXPECT_NEAR((released - captured + 1) * game.GetFrameTime(), 1.0, game.GetFrameTime());
    EXPECT_EQ(healthAtRelease, 75.0f);
    const Vector3 forward = pillar->GetComponent<CTransform>()->GetForward();
    EXPECT_NEAR(ejection.x, forward.x * 10.0f, 1e-3f);
    EXPECT_NEAR(ejection.z, forward.z * 10.0f, 1e-3f);
    EXPECT_EQ(ejectedState, static_cast<unsigned>(os_Loose));
    game.RunFrames(3);
    EXPECT_EQ(pillarHealth->Health, 75.0f);
    game.SetProbe(nullptr);

    // Letting go of Left Shoulder removes the marker.
    input.ReleaseGamepadButton(game.GetFrame() + 1, btn_LeftShoulder, 0);
    game.RunFrames(2);
    EXPECT_FALSE(space->GetEntity("PlayerTargetLock").IsValid());

    // The orb is called back: a press of the trigger while it is out.
    Draw(3);
    ASSERT_TRUE(RunUntil(120, [&] { return LauncherMachine()->GetState() == ols_Ready; }));

    // Into the hazard beside the start: 50 once, nothing more for the next 59 frames.
    const Handle<CHealth> playerHealth = player->GetComponent<CHealth>();
    ASSERT_TRUE(playerHealth.IsValid());
    playerHealth->Health = 100.0f;
    playerTransform->SetPosition(Vector3(-2.5f, 0.51f, -5.0f));
    std::vector<float> healths;
    game.SetProbe([&](unsigned) { healths.push_back(playerHealth->Health); });
    const Handle<Entity> hazard = GameHarness::GetEntity("Gameplay", "HazardBlock");
    ASSERT_TRUE(hazard.IsValid());
    PushTowards(hazard->GetComponent<CTransform>()->GetWorldPosition());
    ASSERT_TRUE(RunUntil(90, [&] { return playerHealth->Health < 100.0f; }));
    EXPECT_EQ(playerHealth->Health, 50.0f);
    healths.clear();
    game.RunFrames(58);
    // Away before the second's cooldown ends, or the next touch would cost the rest.
    input.SetGamepadAxis(game.GetFrame() + 1, ga_LeftX, 0.0f);
    input.SetGamepadAxis(game.GetFrame() + 1, ga_LeftY, 0.0f);
    playerTransform->SetPosition(Vector3(0.0f, 0.51f, -5.0f));
    game.RunFrame();
    ASSERT_EQ(healths.size(), 59u);
    for (const float h : healths)
        EXPECT_EQ(h, 50.0f);
    game.SetProbe(nullptr);
    game.RunFrames(5);
    EXPECT_EQ(playerHealth->Health, 50.0f);

    // A spider bot ahead, standing for the shot: a full draw puts the orb in its slot.
    const Handle<Archetype> botPrototype = Resources::Load<Archetype>("SpiderBot.archetype", "SpiderBot", false,
                                                                      UniqueId::Generate());
    ASSERT_TRUE(botPrototype.IsValid());
    const Vector3 botAt(-3.0f, 1.0f, 2.0f);
    const UniqueId botId = Space::CreateEntity(space, "SpiderBot", *botPrototype);
    const Handle<Entity> bot = space->GetEntity(botId);
    bot->GetComponent<CTransform>()->SetPosition(botAt);
    bot->GetComponent<CRigidBody>()->SetRigidBodyType(rbt_Static);
    game.RunFrames(2);
    Face(botAt);
    game.RunFrames(2);
    const Handle<COrbSlot> botSlot = bot->GetComponent<COrbSlot>();
    const Handle<CHealth> botHealth = bot->GetComponent<CHealth>();
    const float botDamage = bot->GetComponent<CDamageOnRelease>()->Damage;
    ASSERT_TRUE(botSlot.IsValid() && botHealth.IsValid());
    // Worn down to its last release's worth: a bot takes three.
    botHealth->Health = std::min(botHealth->Health, botDamage);
    ASSERT_LE(botHealth->Health, botDamage);
    Draw(50);
    ASSERT_TRUE(RunUntil(30, [&] { return botSlot->HeldOrbId != k_ObjectInvalid; }));
    game.RunFrames(2);

    // The recall lets the orb go: the bot loses its damage's worth, dies, drops six and is announced.
    bool died = false;
    unsigned deathFrame = 0;
    game.SetProbe([&](unsigned frame) {
        if (deathFrame == 0 && botHealth.IsValid() && botHealth->Health <= 0.0f)
            deathFrame = frame;
        for (Event* event : EventDispatcher::GetEvents("Gameplay", 1))
        {
            if (event->Id == 15)
                if (const DeathEvent* death = EventAs<DeathEvent>(event))
                    died = died || death->EntityTags.HasTag(tag_SpiderBot);
        }
    });
    Draw(3);
    ASSERT_TRUE(RunUntil(10, [&] { return died; }));
    EXPECT_NE(deathFrame, 0u);
    EXPECT_FALSE(space->GetEntity(botId).IsValid());
    unsigned drops = 0;
    for (const Handle<Entity>& entity : space->GetEntities())
        drops += entity->GetName() == "ExpObj" ? 1u : 0u;
    EXPECT_EQ(drops, 6u);
    game.SetProbe(nullptr);
    EXPECT_FALSE(game.SaveFrame("SpiderBotDown").empty());
}
}
