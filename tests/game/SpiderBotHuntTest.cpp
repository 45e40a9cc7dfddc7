// Scenarios: a spider bot from the shipped archetype hunts a player on a
// floor, with every game system running; then it is killed by the debug key.

#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/DeathEvent.h"
#include "Game/EventAs.h"
#include "Game/GameEntityTags.h"
#include "Game/S_SpiderBotState.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"
#include "Util/Key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace Vireo;
using Vireo::Test::FrameImage;
using Vireo::Test::GameHarness;

namespace
{
constexpr unsigned k_None = 0xFFFFFFFFu;

struct Sample
{
    unsigned frame = 0;
    unsigned state = k_None, began = k_None, ended = k_None;
    bool hasTarget = false, botExists = false;
    float distance = 0, targetDistanceSquared = 0, playerHealth = 0, strafeDistance = 0;
    ZRV_Math::Vector3 botPosition;
    size_t blasts = 0, effects = 0, debris = 0, expDrops = 0, remains = 0, explosionEvents = 0, deathEvents = 0;
    bool remainsLit = false;
    std::optional<ZRV_Math::Vector3> blastAt, effectAt, deathAt;
};

class SpiderBotHunt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("SpiderBotHunt.scene")));
        const Handle<Archetype> archetype = Resources::Get<Archetype>("SpiderBot");
        ASSERT_TRUE(archetype.IsValid());
        // The shipped player standing on the floor at the origin.
        const Handle<Archetype> playerArchetype = Resources::Get<Archetype>("Player");
        ASSERT_TRUE(playerArchetype.IsValid());
        const Handle<Space> space = GameHarness::GetSpace("Gameplay");
        player = space->GetEntity(Space::CreateEntity(space, "Player", *playerArchetype));
        ASSERT_TRUE(player.IsValid());
        player->GetComponent<CTransform>()->SetPosition(0.0f, 0.5f, 0.0f);
        // A second between hits, as the player's damage cooldown will give it:
        // without one a blast touching him for two frames would end the scene.
        player->GetComponent<CHealth>()->DamageCooldowns[0] = 1.0f;
        // 15 from the player, hovering.
        const Handle<CTransform> birth = archetype->GetComponent<CTransform>();
        birth->SetPosition(15.0f, 1.0f, 0.0f);
        bot = Space::CreateEntity(GameHarness::GetSpace("Gameplay"), "SpiderBot", *archetype);
        birth->SetPosition(0.0f, 0.0f, 0.0f);
        // The election windows are not saved in scenes: set on the running system.
        const Handle<Class> stateClass = Reflection::GetType("SSpiderBotState").DynamicCast<Class>();
        ASSERT_TRUE(stateClass.IsValid());
        ASSERT_TRUE(Core::SetSystemProperty(*stateClass, "DiveAttackFrequencyWindow",
                                            ValVariant(AIRandomWindow(0.5f, 0.5f))));
        state = static_cast<SSpiderBotState*>(Core::GetSystem(*stateClass).GetObject());
        ASSERT_NE(state, nullptr);
        ASSERT_FLOAT_EQ(state->DiveAttackFrequencyWindow.Max, 0.5f);
        game.SetProbe([this](unsigned frame) { samples.push_back(Take(frame)); });
    }

    static size_t Count(const std::string& name, std::optional<ZRV_Math::Vector3>* at = nullptr)
    {
        size_t count = 0;
        for (const Handle<Entity>& entity : GameHarness::GetSpace("Gameplay")->GetEntities())
            if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name)
            {
                ++count;
                if (at != nullptr)
                    *at = entity->GetComponent<CTransform>()->GetPosition();
            }
        return count;
    }

    Sample Take(unsigned frame)
    {
        Sample s;
        s.frame = frame;
        const Handle<Space> space = GameHarness::GetSpace("Gameplay");
        const Handle<Entity> entity = space->GetEntity(bot);
        const bool playerAlive = player.IsValid() && !player->IsRemoved();
        s.playerHealth = playerAlive ? player->GetComponent<CHealth>()->Health : 0.0f;
        const ZRV_Math::Vector3 playerAt =
            playerAlive ? player->GetComponent<CTransform>()->GetPosition() : ZRV_Math::Vector3();
        if (entity.IsValid() && !entity->IsRemoved())
        {
            s.botExists = true;
            if (const StateMachine* m = entity->GetComponent<CStateMachineManager>()->GetStateMachine(0))
            {
                s.state = m->GetState();
                s.began = m->GetStateBegin();
                s.ended = m->GetStateEnd();
            }
            const Handle<CAITargeting> targeting = entity->GetComponent<CAITargeting>();
            s.hasTarget = targeting->HasTarget();
            s.targetDistanceSquared = targeting->Target.DistanceSquared;
            s.botPosition = entity->GetComponent<CTransform>()->GetPosition();
            const ZRV_Math::Vector3 d = s.botPosition - playerAt;
            s.distance = std::hypot(d.x, d.z);
            s.strafeDistance = entity->GetComponent<CSpiderBot>()->StrafeDistance;
        }
        s.blasts = Count("SpiderBotExplosion", &s.blastAt);
        s.effects = Count("FX_SpiderBotAtk", &s.effectAt);
        s.debris = Count("ExplosionDebris");
        s.expDrops = Count("ExpObj");
        s.remains = Count("DeathObject");
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e->IsRemoved() && e->GetName() == "DeathObject")
                s.remainsLit = s.remainsLit || e->GetComponent<CPointLight>().IsValid();
        for (Event* event : EventDispatcher::GetEvents("Gameplay", 1))
        {
            s.explosionEvents += event->Id == 14 ? 1 : 0;
            if (event->Id == 15)
                if (const DeathEvent* death = EventAs<DeathEvent>(event))
                    if (death->EntityTags.HasTag(tag_SpiderBot))
                    {
                        ++s.deathEvents;
                        s.deathAt = death->Position;
                    }
        }
        return s;
    }

    size_t FirstWhere(const std::function<bool(const Sample&)>& test, size_t from = 0) const
    {
        for (size_t i = from; i < samples.size(); ++i)
            if (test(samples[i]))
                return i;
        return samples.size();
    }

    GameHarness game;
    Handle<Entity> player;
    UniqueId bot;
    SSpiderBotState* state = nullptr;
    std::vector<Sample> samples;
};

bool Near(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b, float tolerance)
{
    return (a - b).Length() < tolerance;
}

TEST_F(SpiderBotHunt, TheBotWakesCirclesDivesBlastsThePlayerAndCirclesAgain)
{
    // Until the bot circles again after a blast, at most 40 s.
    size_t blastAt = 0;
    for (unsigned i = 0; i < 2400; ++i)
    {
        game.RunFrame();
        const Sample& s = samples.back();
        if (blastAt == 0 && s.ended == sbs_Explode)
            blastAt = samples.size() - 1;
        if (blastAt != 0 && s.began == sbs_Strafe)
            break;
    }
    ASSERT_NE(blastAt, 0u) << "no blast in 40 s";

    // Wakes within 2 frames of first sensing the player (15 away, inside 20).
    const size_t sensed = FirstWhere([](const Sample& s) { return s.hasTarget; });
    const size_t woke = FirstWhere([](const Sample& s) { return s.began == sbs_Awaken; });
    ASSERT_LT(woke, samples.size());
    EXPECT_LE(woke - sensed, 2u);
    // Awake for the clip's 1 s, or a single frame.
    const size_t strafe = FirstWhere([](const Sample& s) { return s.began == sbs_Strafe; });
    EXPECT_TRUE(strafe - woke == 1 || (strafe - woke >= 60 && strafe - woke <= 62)) << strafe - woke;

    // Circles at its drawn distance, 20 to 30, once it has got there.
    const size_t dive = FirstWhere([](const Sample& s) { return s.began == sbs_DiveAttack; }, strafe);
    ASSERT_LT(dive, blastAt);
    const float radius = samples[strafe + 1].strafeDistance;
    EXPECT_GE(radius, 20.0f);
    EXPECT_LE(radius, 30.0f);
    size_t settled = 0, circling = 0;
    for (size_t i = strafe; i < dive; ++i)
        if (i > strafe + 90)
        {
            ++circling;
            settled += std::fabs(samples[i].distance - radius) < 3.0f ? 1 : 0;
        }
    if (circling > 0)
    {
        EXPECT_GT(settled, circling * 3 / 4) << "radius " << radius;
    }

    // The dive that blasts came within 5 of the player.
    const size_t explode = FirstWhere([](const Sample& s) { return s.began == sbs_Explode; });
    ASSERT_LT(explode, blastAt);
    EXPECT_LT(samples[explode - 1].targetDistanceSquared, 25.0f);

    // The frame after Explode: the blast and the flash where the bot is.
    const Sample& blast = samples[blastAt];
    EXPECT_EQ(samples[blastAt - 1].blasts, 0u);
    ASSERT_EQ(blast.blasts, 1u);
    ASSERT_EQ(blast.effects, 1u);
    EXPECT_TRUE(Near(*blast.blastAt, blast.botPosition, 1e-3f));
    EXPECT_TRUE(Near(*blast.effectAt, blast.botPosition, 1e-3f));

    // Within 0.2 s the player is hurt; the explosion event and four debris follow.
    const size_t hurt = FirstWhere([](const Sample& s) { return s.playerHealth < 100.0f; });
    ASSERT_LT(hurt, samples.size());
    EXPECT_GT(hurt, blastAt);
    EXPECT_LE(hurt - blastAt, 12u);
    const size_t announced = FirstWhere([](const Sample& s) { return s.explosionEvents > 0; }, blastAt);
    EXPECT_LE(announced - blastAt, 2u);
    const size_t debris = FirstWhere([](const Sample& s) { return s.debris > 0; }, blastAt);
    ASSERT_LT(debris, samples.size());
    EXPECT_EQ(samples[debris].debris, 4u);
    // And the bot circles again after its retreat.
    EXPECT_EQ(samples.back().began, unsigned(sbs_Strafe));
    EXPECT_EQ(samples.back().ended, unsigned(sbs_Retreat));
}

TEST_F(SpiderBotHunt, TheDebugKeyKillsTheCirclingBotWithDropsLitRemainsAndItsEvent)
{
    // Until it has circled for a second.
    size_t strafeFrames = 0;
    for (unsigned i = 0; i < 600 && strafeFrames < 60; ++i)
    {
        game.RunFrame();
        strafeFrames = samples.back().state == sbs_Strafe ? strafeFrames + 1 : 0;
    }
    ASSERT_EQ(strafeFrames, 60u);
    const Handle<Entity> entity = GameHarness::GetSpace("Gameplay")->GetEntity(bot);
    ASSERT_EQ(entity->GetComponent<CHealth>()->DamageCooldown, 0.0f);
    ASSERT_TRUE(state->DiveCandidates.count(bot) != 0);
    // Look down on it from close by.
    const ZRV_Math::Vector3 at = entity->GetComponent<CTransform>()->GetPosition();
    const Handle<Entity> camera = GameHarness::GetEntity("Gameplay", "Camera");
    camera->GetComponent<CTransform>()->SetPosition(at.x, 10.0f, at.z - 10.0f);
    game.RunFrame();
    const FrameImage before = game.ReadFrame();
    GameHarness::SaveImage(before, "BeforeTheKill");

    const unsigned keyFrame = game.GetFrame() + 1;
    game.GetInput().TapKey(keyFrame, key_K);
    game.RunFrame();
    const ZRV_Math::Vector3 lastSeen = samples[samples.size() - 2].botPosition;
    const Sample& killed = samples.back();
    EXPECT_EQ(killed.frame, keyFrame);
    EXPECT_FALSE(killed.botExists);
    EXPECT_EQ(killed.expDrops, 6u);
    EXPECT_EQ(killed.remains, 1u);
    EXPECT_TRUE(killed.remainsLit);
    EXPECT_EQ(killed.deathEvents, 0u);
    // Gone at the frame's end, and no longer a candidate.
    EXPECT_EQ(state->DiveCandidates.count(bot), 0u);
    game.RunFrame();
    EXPECT_EQ(samples.back().deathEvents, 1u);
    ASSERT_TRUE(samples.back().deathAt.has_value());
    EXPECT_TRUE(Near(*samples.back().deathAt, lastSeen, 1.0f));

    // Half way through the remains' life their orange light lies on the floor
    // around them: warm pixels where the floor was grey before.
    game.RunFrames(29);
    const std::string path = game.SaveFrame("OrangeLightOnTheFloor");
    EXPECT_FALSE(path.empty());
    const FrameImage after = game.ReadFrame();
    const ZRV_Math::Vector2 onFloor = GameHarness::WorldToScreen({lastSeen.x, 0.0f, lastSeen.z});
    auto warm = [](const FrameImage& image, unsigned x, unsigned y) {
        const std::uint8_t* p = image.At(x, y);
        return int(p[0]) > int(p[2]) + 12 && int(p[0]) > int(p[1]) + 4;
    };
    int warmBefore = 0, warmAfter = 0, counted = 0;
    for (int dy = -120; dy <= 120; dy += 2)
        for (int dx = -200; dx <= 200; dx += 2)
        {
            const int x = int(onFloor.x) + dx, y = int(onFloor.y) + dy;
            if (x < 0 || y < 0 || x >= int(after.Width) || y >= int(after.Height))
                continue;
            ++counted;
            warmBefore += warm(before, unsigned(x), unsigned(y)) ? 1 : 0;
            warmAfter += warm(after, unsigned(x), unsigned(y)) ? 1 : 0;
        }
    ASSERT_GT(counted, 1000);
    EXPECT_EQ(warmBefore, 0);
    EXPECT_GT(warmAfter, counted / 50) << "of " << counted;

    // The remains go once their time (1 s) is over, counted after the five
    // frames the death's pause held still.
    game.RunFrames(37);
    EXPECT_EQ(samples.back().remains, 0u);
}
}
