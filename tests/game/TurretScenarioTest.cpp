// Scenario: a turret from the shipped archetype, 20 ahead of the shipped
// player and 10 up, over a floor that its aim ray sees. With every game
// system and the sound banks running it hovers over him, tracks him for 3 s,
// and each shot's "Fire" marker 0.4 s into its firing sound sends a
// projectile to the floor at his feet, where it explodes and hurts him.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Health.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace Vireo;
using Vireo::Test::GameHarness;
using Vireo::Test::HarnessOptions;
using ZRV_Math::Vector3;

namespace
{
constexpr std::uint32_t k_FireSound = 0x7F1F2FB2u;
constexpr double k_FrameTime = 1.0 / 64.0;

struct Sample
{
    unsigned frame = 0;
    unsigned turretState = StateMachine::k_NoState, turretBegan = StateMachine::k_NoState;
    Vector3 turret, player;
    float health = 0.0f;
    std::size_t projectiles = 0;
    std::vector<Vector3> newExplosions;
};

HarnessOptions Options()
{
    HarnessOptions options;
    options.FrameTime = k_FrameTime;
    return options;
}

TEST(TurretShelling, ATrackingTurretShellsTheFloorAtThePlayersFeetEveryFourSeconds)
{
    GameHarness game(Options());
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("TurretShelling.scene")));
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Archetype> playerArchetype = Resources::Get<Archetype>("Player");
    const Handle<Archetype> turretArchetype = Resources::Get<Archetype>("Turret");
    ASSERT_TRUE(playerArchetype.IsValid() && turretArchetype.IsValid());
    const Handle<Entity> player = space->GetEntity(Space::CreateEntity(space, "Player", *playerArchetype));
    player->GetComponent<CTransform>()->SetPosition(0.0f, 0.5f, 0.0f);
    const Handle<CHealth> health = player->GetComponent<CHealth>();
    const Handle<Entity> turret = space->GetEntity(Space::CreateEntity(space, "Turret", *turretArchetype));
    const Handle<CTransform> turretTransform = turret->GetComponent<CTransform>();
    turretTransform->SetPosition(0.0f, 10.5f, 20.0f);
    // Facing the player.
    turretTransform->SetRotation(0.0f, 0.0f, 1.0f, 0.0f);

    std::vector<Sample> samples;
    std::size_t explosionsSeen = 0;
    game.SetProbe([&](unsigned frame) {
        Sample s;
        s.frame = frame;
        if (const StateMachine* machine = turret->GetComponent<CStateMachineManager>()->GetStateMachine(0))
        {
            s.turretState = machine->GetState();
            s.turretBegan = machine->GetStateBegin();
        }
        s.turret = turretTransform->GetPosition();
        if (!player->IsRemoved())
        {
            s.player = player->GetComponent<CTransform>()->GetWorldPosition();
            s.health = health->Health;
        }
        std::vector<Vector3> explosions;
        for (const Handle<Entity>& entity : space->GetEntities())
        {
            if (!entity.IsValid() || entity->IsRemoved())
                continue;
            if (entity->GetName() == "Projectile")
                ++s.projectiles;
            if (entity->GetName() == "Explosion")
                explosions.push_back(entity->GetComponent<CTransform>()->GetPosition());
        }
        // Explosions live half a second: a count that grows shows a new one.
        if (explosions.size() > explosionsSeen)
            s.newExplosions.assign(explosions.begin() + static_cast<std::ptrdiff_t>(explosionsSeen), explosions.end());
        explosionsSeen = explosions.size();
        samples.push_back(s);
    });
    game.RunFrame();
    // Once he has joined: enough health for several shots, a second between hits.
    health->SetMaxHealth(1000.0f);
    health->DamageCooldowns[0] = 1.0f;
    game.RunFrames(static_cast<unsigned>(14.0 / k_FrameTime));
    game.SetProbe(nullptr);
    EXPECT_FALSE(game.SaveFrame("Shelled").empty());

    std::vector<unsigned> fires;
    for (const auto& post : game.GetSound().GetPosts())
    {
        if (post.Call.EventId == k_FireSound)
            fires.push_back(post.Frame);
    }
    ASSERT_GE(fires.size(), 3u);

    // 3 s of tracking before the first shot.
    unsigned tracking = 0;
    for (const Sample& s : samples)
    {
        if (s.turretBegan == 1 && tracking == 0)
            tracking = s.frame;
    }
    ASSERT_NE(tracking, 0u);
    EXPECT_EQ(fires[0], tracking + 192);
    // Then every firing sound (1 s) plus 3 s of tracking and the frames that hand the end over.
    for (std::size_t i = 1; i < fires.size(); ++i)
    {
        const double seconds = (fires[i] - fires[i - 1]) * k_FrameTime;
        EXPECT_GE(seconds, 4.0) << i;
        EXPECT_LE(seconds, 4.0 + 4 * k_FrameTime) << i;
    }

    // The first projectile leaves at the marker, 0.4 s into the sound (26 frames), give or take the hand-over.
    std::optional<unsigned> launched;
    for (const Sample& s : samples)
    {
        if (!launched && s.projectiles > 0)
            launched = s.frame;
    }
    ASSERT_TRUE(launched.has_value());
    EXPECT_GE(*launched, fires[0] + 26);
    EXPECT_LE(*launched, fires[0] + 26 + 3);

    // It explodes on the floor at his feet within a few frames (40 units at 100 a second) and hurts him:
    // its capsule (radius 2) meets the floor a little short of the aim point, well within the blast's 10.
    std::optional<Sample> blast;
    for (const Sample& s : samples)
    {
        if (!blast && s.frame >= *launched && !s.newExplosions.empty())
            blast = s;
    }
    ASSERT_TRUE(blast.has_value());
    EXPECT_LE(blast->frame, *launched + 40);
    const Vector3 at = blast->newExplosions.front();
    EXPECT_LT(std::hypot(at.x - blast->player.x, at.z - blast->player.z), 5.0f);
    EXPECT_LT(at.y, 2.5f);
    EXPECT_LT(samples.back().health, 1000.0f);
    EXPECT_FALSE(player->IsRemoved());

    // It hovers 10 above him all along.
    EXPECT_NEAR(samples.back().turret.y, samples.back().player.y + 10.0f, 0.5f);
}
}
