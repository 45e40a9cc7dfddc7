// The first scene at 1/64 s: a spider bot ten units from the player takes its
// last 10 health. Its death bursts into sparks above where it stood, is
// announced, shakes the camera and holds the world still for a blink; the six
// experience orbs it leaves rest, wake, fly to the player and are parked far
// above, each pick-up shaking the camera; the effect leaves after a second.

#include "FrameSteps.h"
#include "GameExpect.h"
#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_Exp.h"
#include "Game/C_GameCamera.h"
#include "Game/C_Health.h"
#include "Game/EventAs.h"
#include "Game/ExplosionEvent.h"
#include "Game/GameEntityTags.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
std::vector<Handle<Entity>> Named(const Handle<Space>& space, const std::string& name)
{
    std::vector<Handle<Entity>> found;
    for (const Handle<Entity>& entity : space->GetEntities())
        if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name)
            found.push_back(entity);
    return found;
}

bool Parked(const Handle<Entity>& orb)
{
    return (orb->GetComponent<CTransform>()->GetWorldPosition() - Vector3(0, 100, 0)).Length() < 1e-3f;
}
}

TEST(DeathFXScenario, ASpiderBotsDeathOnTheFirstScene)
{
    HarnessOptions options;
    options.FrameTime = 1.0 / 64.0;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<CGameCamera> camera =
        GameComponent<CGameCamera>(GameHarness::GetEntity("Gameplay", "Camera"), "CGameCamera");
    const Handle<CTransform> player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    ASSERT_TRUE(camera.IsValid());
    ASSERT_TRUE(player.IsValid());
    game.RunFrames(150);

    // The bot: tagged 30, 10 health, ten units ahead of the player.
    const Vector3 botAt = player->GetWorldPosition() + Vector3(0, 0, 10);
    Archetype prototype;
    prototype.GetTags().AddTag(tag_SpiderBot);
    prototype.AddComponent<CTransform>()->SetPosition(botAt);
    const Handle<CHealth> bodyHealth = prototype.AddComponent<CHealth>();
    bodyHealth->MaxHealth = bodyHealth->Health = 10.0f;
    const Handle<Entity> bot = space->GetEntity(Space::CreateEntity(space, "SpiderBot", prototype));
    game.RunFrame();

    // Frame N: the hit, before the health system's turn.
    const unsigned n = game.GetFrame() + 1;
    game.SetBeforeFrame([&](unsigned frame) {
        if (frame == n)
            bot->GetComponent<CHealth>()->ApplyDamage(10.0f);
    });
    std::vector<Handle<Entity>> orbs;
    StepWith(game, [&] {
        EXPECT_TRUE(bot->IsRemoved());
        orbs = Named(space, "ExpObj");
        EXPECT_EQ(6u, orbs.size());
        EXPECT_FALSE(Core::IsPaused());
    });
    game.SetBeforeFrame(nullptr);
    ASSERT_EQ(6u, orbs.size());

    // N + 1: the effect above the death point with one burst queued, the camera's shake and pulse, the pause.
    Handle<Entity> fx;
    std::vector<Vector3> heldAt;
    Vector3 playerHeldAt;
    StepWith(game, [&] {
        const auto found = Named(space, "Explosion_Small");
        ASSERT_EQ(1u, found.size());
        fx = found[0];
        ExpectNear(fx->GetComponent<CTransform>()->GetWorldPosition(), botAt + Vector3(0, 2, 0));
        EXPECT_EQ(1u, fx->GetComponent<CParticleSystem>()->HasCommands());
        EXPECT_EQ(0u, Resources::GetArchetypeByName("FX_Explosion_Small")
                          ->GetComponent<CParticleSystem>()
                          ->HasCommands());
        EXPECT_EQ(0.5f, camera->shakeFrequency);
        EXPECT_EQ(0.5f, camera->shakeAmplitude);
        EXPECT_EQ(0.1f, camera->shakeDuration);
        EXPECT_EQ(0.0f, camera->shakeElapsed);
        EXPECT_EQ(0.1f, camera->shaderChannels[2].value);
        EXPECT_TRUE(Core::IsPaused());
    });
    ASSERT_TRUE(fx.IsValid());
    // N + 2: the announcement, at the unraised point; then the world stands still for five frames.
    StepWith(game, [&] {
        std::vector<ExplosionEvent> blasts;
        for (Event* record : EventDispatcher::GetEvents("Gameplay", 1))
            if (const ExplosionEvent* blast = EventAs<ExplosionEvent>(record))
                blasts.push_back(*blast);
        ASSERT_EQ(1u, blasts.size());
        ExpectNear(blasts[0].Position, botAt);
        EXPECT_EQ(30.0f, blasts[0].Magnitude);
        EXPECT_EQ(8.5f, blasts[0].Radius);
        // Where the frame that paused left them.
        for (const auto& orb : orbs)
            heldAt.push_back(orb->GetComponent<CTransform>()->GetWorldPosition());
        playerHeldAt = player->GetWorldPosition();
    });
    EXPECT_FALSE(game.SaveFrame("Burst").empty());
    // Seen in each frame's probe, before that frame's physics: nothing moved
    // until the first running frame.
    unsigned paused = 1;
    while (paused < 20)
    {
        bool still = false;
        StepWith(game, [&] {
            still = Core::IsPaused();
            for (std::size_t i = 0; i < orbs.size(); ++i)
                ExpectNear(orbs[i]->GetComponent<CTransform>()->GetWorldPosition(), heldAt[i], 0.0f);
            ExpectNear(player->GetWorldPosition(), playerHeldAt, 0.0f);
        });
        if (!still)
            break;
        ++paused;
    }
    EXPECT_EQ(5u, paused);
    // The first running frame was the effect's first update.
    unsigned fxUpdates = 1;

    // The orbs rest two seconds of running frames (this one was the first),
    // wake together, and are each parked within five seconds of waking.
    std::map<Entity*, unsigned> parkedAt;
    unsigned shakes = 0;
    unsigned frame = 1;
    unsigned wokeAt = 0;
    while (frame < 128 + 5 * 64 + 10 && parkedAt.size() < orbs.size())
    {
        const bool fxAlive = fx.IsValid() && !fx->IsRemoved();
        StepWith(game, [&] {
            if (wokeAt == 0 && orbs[0]->GetComponent<CExp>()->sleepCountdown <= 0.0f)
                wokeAt = frame + 1;
            bool collectedNow = false;
            for (const auto& orb : orbs)
                if (parkedAt.count(orb.Get()) == 0 && Parked(orb))
                {
                    parkedAt[orb.Get()] = frame + 1;
                    collectedNow = true;
                }
            if (collectedNow && camera->shakeElapsed == 0.0f && camera->shakeDuration == 0.1f &&
                camera->shaderChannels[2].value == 0.1f)
                ++shakes;
        });
        ++frame;
        if (fxAlive)
            ++fxUpdates;
        if (frame == 40)
        {
            EXPECT_FALSE(game.SaveFrame("OrbsResting").empty());
        }
    }
    EXPECT_EQ(128u, wokeAt);
    ASSERT_EQ(orbs.size(), parkedAt.size()) << "orbs left unparked";
    for (const auto& [orb, at] : parkedAt)
    {
        EXPECT_GT(at, wokeAt);
        EXPECT_LE(at, wokeAt + 5 * 64);
        EXPECT_EQ(std::numeric_limits<float>::max(), orb->GetComponent<CExp>()->sleepCountdown);
    }
    // Every frame that parked an orb left the collection's shake and pulse on the camera.
    std::vector<unsigned> frames;
    for (const auto& [orb, at] : parkedAt)
        frames.push_back(at);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    EXPECT_EQ(frames.size(), shakes);
    // The effect went in its 65th running update: one second of 1/64 s and the frame after.
    EXPECT_EQ(65u, fxUpdates);
    // Parked for good: a second later they are all still up there.
    game.RunFrames(64);
    for (const auto& orb : orbs)
        EXPECT_TRUE(Parked(orb));
    EXPECT_FALSE(game.SaveFrame("OrbsCollected").empty());
}
