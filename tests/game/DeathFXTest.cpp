// Death effects: the frame after a spider bot's death its effect, the
// explosion announcement, the camera writes and the short pause; nothing for
// any other death or for records that only share the death's number.

#include "WorldYard.h"

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/C_GameCamera.h"
#include "Game/C_TimedDeath.h"
#include "Game/DeathEvent.h"
#include "Game/EventAs.h"
#include "Game/ExplosionEvent.h"
#include "Game/GameEntityTags.h"

#include <algorithm>
#include <initializer_list>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Three different non-zero coordinates, so a swapped axis or a position left at the origin shows
// up. With this point the effect is expected at (3, 3, -2), two units up, while the announcement
// keeps (3, 1, -2).
const Vector3 k_DiedAt(3, 1, -2);

// Sets only the position and the tags; number and channel stay as DeathEvent's constructor leaves
// them, so a case that needs another channel overwrites it on the returned record.
DeathEvent Death(const Vector3& at, std::initializer_list<unsigned> tags)
{
    DeathEvent death;
    death.Position = at;
    for (const unsigned tag : tags)
        death.EntityTags.AddTag(tag);
    return death;
}

// The tests share one rhythm of frames: Send broadcasts in one frame, the next Step sees the
// effect, camera and pause, and the Step after that sees the explosion records. A check moved one
// Step earlier or later looks at the wrong frame.
class DeathFXYard : public WorldYard
{
protected:
    void SetUp() override
    {
        WorldYard::SetUp();
        effect = Resources::GetArchetypeByName("FX_Explosion_Small");
        // Loaded only when the name does not resolve yet; one test below unloads this very
        // archetype.
        if (!effect.IsValid())
            effect = Resources::Load<Archetype>("FX_Explosion_Small.archetype", "FX_Explosion_Small", false,
                                                UniqueId::Generate());
        ASSERT_TRUE(effect.IsValid());
        camera = space->GetEntity("Camera")->GetComponent<CGameCamera>();
        ASSERT_TRUE(camera.IsValid());
        // Marks that only the reaction overwrites.
        camera->shakeFrequency = camera->shakeAmplitude = camera->shakeDuration = camera->shakeElapsed = 7.0f;
        // 7 differs from every value ExpectCameraWrites wants. CameraUntouched looks at the marks
        // some frames later, so it relies on the camera's own updates leaving them alone.
        camera->shaderChannels[2] = ShaderChannel{7.0f, 7.0f, 7.0f, 7.0f};
        Step();
    }

    // Sends the records from the probe of the next frame; they are read the frame after.
    void Send(const std::function<void()>& broadcast) { Step(broadcast); }

    std::vector<ExplosionEvent> Explosions(const char* spaceName) const
    {
        std::vector<ExplosionEvent> out;
        // The mask has every channel bit set, so a blast on a wrong channel is still collected;
        // EventAs then drops the records of other types.
        for (Event* record : EventDispatcher::GetEvents(spaceName, 0xFFFFFFFFu))
            if (const ExplosionEvent* blast = EventAs<ExplosionEvent>(record))
                out.push_back(*blast);
        return out;
    }
    // How many commands each emitter of the effect entity would run.
    static unsigned QueuedBursts(const Handle<Entity>& entity)
    {
        // Counting pops the commands, so a second call on the same entity gives 0. An entity
        // without particles also gives 0.
        const Handle<CParticleSystem> particles = entity->GetComponent<CParticleSystem>();
        unsigned n = 0;
        while (particles.IsValid() && particles->HasCommands())
        {
            particles->PopCommand();
            ++n;
        }
        return n;
    }
    bool CameraUntouched() const
    {
        return camera->shakeFrequency == 7.0f && camera->shakeElapsed == 7.0f && camera->shaderChannels[2].value == 7.0f;
    }
    void ExpectCameraWrites() const
    {
        // Exact comparisons: they hold only while the camera has not yet advanced the shake or
        // moved the channel from 0.1 towards its target 0.
        EXPECT_EQ(0.5f, camera->shakeFrequency);
        EXPECT_EQ(0.5f, camera->shakeAmplitude);
        EXPECT_EQ(0.1f, camera->shakeDuration);
        EXPECT_EQ(0.0f, camera->shakeElapsed);
        EXPECT_EQ(0.1f, camera->shaderChannels[2].value);
        EXPECT_EQ(0.0f, camera->shaderChannels[2].target);
        EXPECT_EQ(0.05f, camera->shaderChannels[2].rate);
    }
    // Paused frames from the next one on, until the first running one.
    unsigned PausedFrames()
    {
        unsigned n = 0;
        bool paused = true;
        // The limit keeps a pause that never ends from hanging the test; it would return 100. The
        // running frame that ends the loop has already been played when this returns.
        while (paused && n < 100)
        {
            Step([&] { paused = Core::IsPaused(); });
            if (paused)
                ++n;
        }
        return n;
    }

    Handle<Archetype> effect;
    Handle<CGameCamera> camera;
};
}

TEST_F(DeathFXYard, ASpiderBotDeathGivesTheEffectTheAnnouncementTheCameraWritesAndAPause)
{
    Send([] { EventDispatcher::Broadcast(Death(k_DiedAt, {tag_SpiderBot, tag_Targetable})); });
    Handle<Entity> fx;
    Step([&] {
        const auto found = Named("Explosion_Small");
        ASSERT_EQ(1u, found.size());
        fx = found[0];
        ExpectNear(fx->GetComponent<CTransform>()->GetWorldPosition(), k_DiedAt + Vector3(0, 2, 0));
        const Handle<CTimedDeath> life = fx->GetComponent<CTimedDeath>();
        ASSERT_TRUE(life.IsValid());
        EXPECT_EQ(1.0f, life->LifeTime);
        EXPECT_TRUE(life->Enabled);
        EXPECT_EQ(1u, QueuedBursts(fx));
        // The template keeps nothing queued for the next death.
        EXPECT_EQ(0u, effect->GetComponent<CParticleSystem>()->HasCommands());
        ExpectCameraWrites();
        EXPECT_TRUE(Core::IsPaused());
    });
    // An ASSERT inside the lambda leaves only the lambda, so the handle is checked again before
    // the code below dereferences it.
    ASSERT_TRUE(fx.IsValid());
    // The announcement reaches every space a frame later, at the unraised point.
    Step([&] {
        for (const char* name : {"Gameplay", "Backdrop"})
        {
            SCOPED_TRACE(name);
            const auto blasts = Explosions(name);
            ASSERT_EQ(1u, blasts.size());
            EXPECT_EQ(14u, blasts[0].Id);
            EXPECT_EQ(1u, blasts[0].Channels);
            ExpectNear(blasts[0].Position, k_DiedAt);
            EXPECT_EQ(30.0f, blasts[0].Magnitude);
            EXPECT_EQ(8.5f, blasts[0].Radius);
        }
    });
    // 0.08 s at 1/64 s: that frame and four more stand still; the effect's clock with them.
    EXPECT_EQ(1.0f, fx->GetComponent<CTimedDeath>()->TimeLeft);
    // 0.08 x 64 = 5.12, so five whole frames follow the reaction's own; the announcement Step
    // above used the first, which leaves four.
    EXPECT_EQ(4u, PausedFrames());
    // 1/64 is a power of two, so the subtraction is exact and needs no tolerance.
    EXPECT_EQ(1.0f - 1.0f / 64.0f, fx->GetComponent<CTimedDeath>()->TimeLeft);
    // The frame PausedFrames ended on ran the effect's first update; it goes in its 65th.
    unsigned updates = 1;
    while (fx.IsValid() && !fx->IsRemoved() && updates < 200)
    {
        Step();
        ++updates;
    }
    // 64 updates of 1/64 s bring the time left to exactly 0, and the effect is still there at 0;
    // one more update removes it.
    EXPECT_EQ(65u, updates);
}

TEST_F(DeathFXYard, ALaterDeathBurstsItsEffectOnce)
{
    // The pointers serve only to tell effects apart and are not dereferenced. Three rounds of ten
    // frames end well before an effect's 65th update, so no effect goes and no address can be
    // reused meanwhile.
    std::vector<Entity*> seen;
    for (int death = 0; death < 3; ++death)
    {
        SCOPED_TRACE(death);
        Send([] { EventDispatcher::Broadcast(Death(k_DiedAt, {tag_SpiderBot})); });
        Step([&] {
            const auto found = Named("Explosion_Small");
            ASSERT_EQ(static_cast<std::size_t>(death + 1), found.size());
            // Only the new effect is counted, since QueuedBursts already emptied the earlier ones
            // in their own round.
            for (const Handle<Entity>& fx : found)
                if (std::find(seen.begin(), seen.end(), fx.Get()) == seen.end())
                {
                    seen.push_back(fx.Get());
                    EXPECT_EQ(1u, QueuedBursts(fx));
                }
        });
        EXPECT_EQ(static_cast<std::size_t>(death + 1), seen.size());
        // Outlasts the five paused frames after the reaction, so the next death arrives in a
        // running world.
        Steps(8);
    }
}

TEST_F(DeathFXYard, OtherDeathsAndRecordsThatShareTheNumberCauseNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> send;
    };
    const std::vector<Case> cases = {
        {"ThePlayer", [] { EventDispatcher::Broadcast(Death(k_DiedAt, {tag_Player})); }},
        {"ASentryShield", [] { EventDispatcher::Broadcast(Death(k_DiedAt, {tag_SentryShield, tag_Targetable})); }},
        {"NoTags", [] { EventDispatcher::Broadcast(Death(k_DiedAt, {})); }},
        // Shorter than a death: read as one it would reach past its end.
        {"ABareRecord",
         [] {
             Event bare;
             bare.Id = 15;
             bare.Channels = 1;
             EventDispatcher::Broadcast(bare);
         }},
        {"AMidiNote",
         [] {
             // Number and channel are set as in the bare record above; here only the record's type
             // tells it from a death.
             ArenaMidiEvent note;
             note.Id = 15;
             note.Channels = 1;
             EventDispatcher::Broadcast(note);
         }},
        {"ADeathOnAnotherChannel",
         [] {
             // Type and tag would bring the reaction; the channel alone rules it out.
             DeathEvent death = Death(k_DiedAt, {tag_SpiderBot});
             death.Channels = 2;
             EventDispatcher::Broadcast(death);
         }},
    };
    // All cases run in the same world, so anything a case leaves behind also fails those after it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Send(c.send);
        Step([&] {
            EXPECT_TRUE(Named("Explosion_Small").empty());
            EXPECT_FALSE(Core::IsPaused());
            EXPECT_TRUE(CameraUntouched());
        });
        // An announcement would be readable only one frame after the reaction, hence the extra
        // Step.
        Step([&] { EXPECT_TRUE(Explosions("Gameplay").empty()); });
    }
}

TEST_F(DeathFXYard, WithoutTheEffectArchetypeTheWholeReactionIsSkipped)
{
    ASSERT_TRUE(Resources::Unload(ResourceType::Archetype, "FX_Explosion_Small"));
    // Makes sure the name really no longer resolves; otherwise the checks below would not be
    // testing a missing archetype.
    ASSERT_FALSE(Resources::GetArchetypeByName("FX_Explosion_Small").IsValid());
    Send([] { EventDispatcher::Broadcast(Death(k_DiedAt, {tag_SpiderBot})); });
    Step([&] {
        EXPECT_TRUE(Named("Explosion_Small").empty());
        EXPECT_FALSE(Core::IsPaused());
        EXPECT_TRUE(CameraUntouched());
    });
    Step([&] { EXPECT_TRUE(Explosions("Gameplay").empty()); });
}

TEST_F(DeathFXYard, WithoutACameraTheEffectTheAnnouncementAndThePauseStillCome)
{
    // Removed a frame before the death is sent. The fixture's camera handle pointed into this
    // entity, so the camera helpers are of no use in this test.
    Step([&] { space->RemoveEntity("Camera"); });
    Send([] { EventDispatcher::Broadcast(Death(k_DiedAt, {tag_SpiderBot})); });
    Step([&] {
        EXPECT_EQ(1u, Named("Explosion_Small").size());
        EXPECT_TRUE(Core::IsPaused());
    });
    Step([&] { EXPECT_EQ(1u, Explosions("Gameplay").size()); });
}

TEST_F(DeathFXYard, AnEffectWithoutParticlesStillComesWithTheRest)
{
    const Handle<CParticleSystem> particles = effect->GetComponent<CParticleSystem>();
    ASSERT_TRUE(particles.IsValid());
    // Taken from the archetype, not from an instance, so the effect created from it later has no
    // particle system either.
    ASSERT_TRUE(effect->i_RemoveComponent(particles.Get()));
    Send([] { EventDispatcher::Broadcast(Death(k_DiedAt, {tag_SpiderBot})); });
    Step([&] {
        const auto found = Named("Explosion_Small");
        ASSERT_EQ(1u, found.size());
        ExpectNear(found[0]->GetComponent<CTransform>()->GetWorldPosition(), k_DiedAt + Vector3(0, 2, 0));
        EXPECT_TRUE(Core::IsPaused());
        ExpectCameraWrites();
    });
}

TEST_F(DeathFXYard, TwoDeathsInOneFrameGiveTwoEffectsTwoAnnouncementsAndOnePause)
{
    // Both go out in one probe and are therefore read in the same frame.
    Send([] {
        EventDispatcher::Broadcast(Death(k_DiedAt, {tag_SpiderBot}));
        EventDispatcher::Broadcast(Death(Vector3(-6, 0, 4), {tag_SpiderBot}));
    });
    Step([&] {
        const auto found = Named("Explosion_Small");
        ASSERT_EQ(2u, found.size());
        for (const auto& fx : found)
            EXPECT_EQ(1u, QueuedBursts(fx));
        // The same values as for one death: the writes replace and do not add up, so the amplitude
        // is 0.5 and not 1.
        ExpectCameraWrites();
    });
    Step([&] {
        const auto blasts = Explosions("Gameplay");
        ASSERT_EQ(2u, blasts.size());
        // The announcements keep the order in which the deaths were broadcast.
        ExpectNear(blasts[0].Position, k_DiedAt);
        ExpectNear(blasts[1].Position, Vector3(-6, 0, 4));
    });
    // As many as after one death. Two pauses added together would last 0.16 s, or ten whole
    // frames, and leave nine here.
    EXPECT_EQ(4u, PausedFrames());
}
