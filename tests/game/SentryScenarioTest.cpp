// A sentry meets the shipped player on a floor: it wakes, engages glowing with
// its pulse, shields when he is within 10 units, launches the slab on its
// sound's hit, the slab crosses him for 50 damage, wall and slab go 2 s later
// and it engages again. Real targeting, movement, physics and sound.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Health.h"
#include "Game/C_Sentry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

struct Sample
{
    unsigned frame = 0;
    unsigned state = StateMachine::k_NoState, began = StateMachine::k_NoState;
    float light = 0, playerHealth = 0, distance = 0;
    std::size_t walls = 0, slabs = 0;
};

std::size_t Count(const std::string& name)
{
    std::size_t n = 0;
    for (const Handle<Entity>& entity : GameHarness::GetSpace("Gameplay")->GetEntities())
        n += entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name ? 1 : 0;
    return n;
}

TEST(SentryScenario, ShieldsSlabsThePlayerAndEngagesAgain)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("SentryScenario.scene")));
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Archetype> sentryArchetype = Resources::Get<Archetype>("Sentry");
    const Handle<Archetype> playerArchetype = Resources::Get<Archetype>("Player");
    ASSERT_TRUE(sentryArchetype.IsValid());
    ASSERT_TRUE(playerArchetype.IsValid());

    // The sentry faces the player, 15 away along its forward.
    const Vector3 sentryAt(0.0f, 0.5f, 0.0f);
    const Handle<Entity> sentry = space->GetEntity(Space::CreateEntity(space, "Sentry", *sentryArchetype));
    ASSERT_TRUE(sentry.IsValid());
    sentry->GetComponent<CTransform>()->SetPosition(sentryAt);
    const Vector3 forward = sentry->GetComponent<CTransform>()->GetForward();
    GameComponent<CSentry>(sentry, "CSentry")->ProximityChance = 1.0f;
    const Handle<Entity> player = space->GetEntity(Space::CreateEntity(space, "Player", *playerArchetype));
    ASSERT_TRUE(player.IsValid());
    player->GetComponent<CTransform>()->SetPosition(sentryAt + forward * 15.0f);
    // One hit a second, so a slab crossing him over a few frames hits once.
    GameComponent<CHealth>(player, "CHealth")->DamageCooldowns[0] = 1.0f;
    const float startHealth = GameComponent<CHealth>(player, "CHealth")->Health;

    std::vector<Sample> samples;
    game.SetProbe([&](unsigned frame) {
        Sample s;
        s.frame = frame;
        if (const StateMachine* m = sentry->GetComponent<CStateMachineManager>()->GetStateMachine(0))
        {
            s.state = m->GetState();
            s.began = m->GetStateBegin();
        }
        s.light = sentry->GetComponent<CPointLight>()->GetIntensity();
        const bool alive = player.IsValid() && !player->IsRemoved();
        s.playerHealth = alive ? GameComponent<CHealth>(player, "CHealth")->Health : 0.0f;
        if (alive)
            s.distance = (player->GetComponent<CTransform>()->GetWorldPosition() -
                          sentry->GetComponent<CTransform>()->GetWorldPosition())
                             .Length();
        s.walls = Count("SentryShield");
        s.slabs = Count("SentryAttackShield");
        samples.push_back(s);
    });
    bool saved = false, held = false;
    for (int i = 0; i < 900; ++i)
    {
        game.RunFrame();
        const Sample& last = samples.back();
        if (!saved && last.slabs == 1 && last.state == sns_ShieldHold && last.frame % 10 == 0)
            saved = !game.SaveFrame("SentryShieldUp").empty();
        held = held || last.state == sns_ShieldHold;
        // Done once it engages again after its shield and the slab is gone.
        if (held && last.state == sns_Engage && last.slabs == 0)
            break;
    }
    game.SetProbe(nullptr);

    auto firstBegin = [&](unsigned state, std::size_t from = 0) {
        for (std::size_t i = from; i < samples.size(); ++i)
            if (samples[i].began == state)
                return i;
        return samples.size();
    };
    const std::size_t engage = firstBegin(sns_Engage);
    const std::size_t charge = firstBegin(sns_ShieldCharge);
    const std::size_t hold = firstBegin(sns_ShieldHold);
    ASSERT_LT(engage, samples.size());
    ASSERT_LT(charge, samples.size());
    ASSERT_LT(hold, samples.size());
    EXPECT_LT(engage, charge);
    // Awakening takes its 1.5 s clip.
    EXPECT_GE(engage, std::size_t(88));

    // Engaged, the light follows the pulse: full on each beat, lower between.
    float top = 0.0f, bottom = 5.0f;
    for (std::size_t i = engage + 1; i < charge; ++i)
    {
        top = std::max(top, samples[i].light);
        bottom = std::min(bottom, samples[i].light);
    }
    EXPECT_GT(top, 4.5f);
    EXPECT_LT(bottom, 4.0f);
    EXPECT_LE(top, 5.0f + 1e-4f);
    // Charging freezes it.
    EXPECT_FLOAT_EQ(samples[charge].light, samples[hold - 1].light);

    // The shield rose on the player coming within 10 units.
    EXPECT_LT(samples[charge - 1].distance, 10.5f);
    EXPECT_GT(samples[engage].distance, 10.0f);
    // The hit marker comes 0.8 s into the charge sound.
    EXPECT_GE(hold - charge, std::size_t(47));
    EXPECT_LE(hold - charge, std::size_t(51));

    // Wall and slab from the hold's first frame, gone together 2 s later.
    EXPECT_EQ(1u, samples[hold].walls);
    EXPECT_EQ(1u, samples[hold].slabs);
    std::size_t gone = hold;
    while (gone < samples.size() && samples[gone].slabs == 1 && samples[gone].walls == 1)
        ++gone;
    ASSERT_LT(gone, samples.size());
    EXPECT_EQ(0u, samples[gone].walls);
    EXPECT_EQ(0u, samples[gone].slabs);
    EXPECT_GE(gone - hold, std::size_t(119));
    EXPECT_LE(gone - hold, std::size_t(122));

    // The slab crossed him: 50 contact damage while it flew, none before.
    EXPECT_FLOAT_EQ(startHealth, samples[hold - 1].playerHealth);
    EXPECT_FLOAT_EQ(startHealth - 50.0f, samples[gone].playerHealth);

    // It retracts and engages again.
    EXPECT_LT(firstBegin(sns_ShieldRetract, hold), samples.size());
    EXPECT_LT(firstBegin(sns_Engage, hold), samples.size());
    EXPECT_TRUE(saved);
}
}
}
