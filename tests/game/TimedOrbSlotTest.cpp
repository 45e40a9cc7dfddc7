// Timed slots and damage on release in the slot yard: the hold timer, the
// ejection along the slot's forward, the recall, and the health a release costs.

#include "SlotYard.h"

#include "Core/Core_Core.h"
#include "Game/C_DamageOnRelease.h"
#include "Game/C_Health.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/ValVariant.h"

#include <cmath>
#include <cstdint>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::k_SlotDt;
using ZRV_Math::Vector3;

namespace
{
// Means "not seen yet" in captureFrame and releaseFrame. The probe writes a field only while it
// holds this value, so setting it back arms the probe again.
constexpr unsigned k_NoFrame = 0;

// Fixture around the yard's TimedSlot entity. Its probe keeps only the first capture and the first
// release, so a test that captures more than once must set both frame fields back to k_NoFrame
// before each capture.
class TimedSlots : public Vireo::Test::SlotYardTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the lookup by name below needs the yard to be there.
        SlotYardTest::SetUp();
        timed = Part<CTimedOrbSlot>(Named("TimedSlot"));
        // Checked before the probe is set, because the probe dereferences timed in every frame.
        ASSERT_TRUE(timed.IsValid());
        // Watches, after every game system, for the frames of capture and release.
        game.SetProbe([this](unsigned frame) {
            if (timed->HasFlag(osf_Captured) && captureFrame == k_NoFrame)
                captureFrame = frame;
            // The first release frame alone is recorded, so a flag that is still up later cannot
            // overwrite the state, velocity and parent read here.
            if (timed->HasFlag(osf_Released) && releaseFrame == k_NoFrame)
            {
                releaseFrame = frame;
                // The orb can be gone while the slot still lets go on time, so each reading has a
                // fallback: k_NoState, a zero velocity, not parented.
                releasedOrbState = heldOrb.IsValid() ? OrbMachine(heldOrb)->GetNextState() : StateMachine::k_NoState;
                releasedVelocity =
                    heldOrb.IsValid() ? heldOrb->GetComponent<CRigidBody>()->GetLinearVelocity() : Vector3();
                releasedParented = heldOrb.IsValid() && heldOrb->GetComponent<CTransform>()->GetParent().IsValid();
            }
        });
    }

    // Captures a resting orb in the timed slot and runs until it is let go (at most frames).
    void HoldAndRun(unsigned frames)
    {
        // Set before Capture, which already runs the capture frame: with a release time of 0 the
        // probe needs this handle in that same frame.
        heldOrb = LayOrb(0.0f, 0.0f);
        Capture(*timed, heldOrb);
        // Stops right after the release frame, so callers see the slot's flags as that frame left
        // them. If the release came within Capture, no further frame runs.
        for (unsigned i = 0; i < frames && releaseFrame == k_NoFrame; ++i)
            game.RunFrame();
    }

    Handle<CTimedOrbSlot> timed;
    Handle<Entity> heldOrb;
    unsigned captureFrame = k_NoFrame;
    unsigned releaseFrame = k_NoFrame;
    unsigned releasedOrbState = StateMachine::k_NoState;
    Vector3 releasedVelocity;
    // Whether the orb's transform still had a parent in the release frame; a let-go orb is
    // expected to have none.
    bool releasedParented = false;
};

struct HoldCase
{
    const char* name;
    // In seconds. Exactly -1 holds for good, while another negative value such as -0.5 acts as
    // zero.
    float releaseTime;
    // Frames from the capture frame to the release frame; -1 for none within the run.
    int framesToRelease;
};

TEST_F(TimedSlots, AnOrbIsLetGoInTheFirstFrameItsHeldTimeReachesTheReleaseTime)
{
    // The capture frame already counts one step. 0.25 s is 16 steps of 1/64 s, so the release
    // comes 15 frames after the capture; at 1.5 steps the capture frame falls short with 1 and the
    // next frame passes with 2. The "never" case stands last because it leaves the loop body
    // before the clean-up, with the orb still held.
    const HoldCase cases[] = {
        {"zero: the capture frame itself", 0.0f, 0},
        {"a quarter second: the sixteenth frame", 0.25f, 15},
        {"just above a frame: the second frame", k_SlotDt * 1.5f, 1},
        {"exactly one frame: the capture frame", k_SlotDt, 0},
        {"negative: as zero", -0.5f, 0},
        {"never", -1.0f, -1},
    };
    for (const HoldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        timed->SetReleaseTime(c.releaseTime);
        // Without this the probe would keep the previous case's frames.
        captureFrame = releaseFrame = k_NoFrame;
        HoldAndRun(200);
        ASSERT_NE(captureFrame, k_NoFrame);
        // 200 frames after the capture frame make 201 steps of 1/64 s, about 3.14 s, so the timer
        // has to be running on past 3 s although nothing is let go.
        if (c.framesToRelease < 0)
        {
            EXPECT_EQ(releaseFrame, k_NoFrame);
            EXPECT_TRUE(timed->HasFlag(osf_Holding));
            EXPECT_GT(timed->HeldTime, 3.0f);
            continue;
        }
        ASSERT_NE(releaseFrame, k_NoFrame);
        // Both frames are known to be set here, and a release never precedes its capture, so the
        // unsigned difference does not wrap.
        EXPECT_EQ(releaseFrame - captureFrame, static_cast<unsigned>(c.framesToRelease));
        EXPECT_EQ(releasedOrbState, static_cast<unsigned>(os_Loose));
        EXPECT_FALSE(releasedParented);
        EXPECT_EQ(timed->HeldOrbId, k_ObjectInvalid);
        EXPECT_TRUE(timed->HasFlag(osf_Blocked));
        EXPECT_FALSE(timed->HasFlag(osf_Holding));
        // Out of the sensor for the next case.
        space->RemoveEntity(heldOrb->GetId());
        // A slot that has let go stays blocked until its sensor reports an exit. The caught orb is
        // already removed, so a new one laid far off supplies the exit record, and the slot can
        // capture again in the next case.
        game.RunFrames(2);
        const Handle<Entity> leaving = LayOrb(30.0f, 30.0f);
        RunFrameWithContacts(SensorOf(*timed), {Record(leaving, cs_TriggerExit)});
        space->RemoveEntity(leaving->GetId());
        ASSERT_FALSE(timed->HasFlag(osf_Blocked));
    }
}

struct EjectCase
{
    const char* name;
    float speed;
    bool recall;
    // The slot turned about +Y by this many degrees while it holds the orb.
    float turnDegrees;
    // The orb's expected linear velocity in the release frame itself, before later frames can
    // change it.
    Vector3 velocity;
    // The expected next state of the orb's machine in the release frame.
    unsigned state;
};

TEST_F(TimedSlots, ALetGoOrbLeavesAlongTheSlotsForwardOrIsRecalled)
{
    const EjectCase cases[] = {
        // The slot is turned a quarter about +Y: its forward is +X.
        {"ejected", 10.0f, false, 0.0f, Vector3(10.0f, 0.0f, 0.0f), os_Loose},
        {"ejected at no speed", 0.0f, false, 0.0f, Vector3(0.0f, 0.0f, 0.0f), os_Loose},
        {"turned to face +Z while holding", 4.0f, false, -90.0f, Vector3(0.0f, 0.0f, 4.0f), os_Loose},
        {"recalled: no velocity from the slot", 10.0f, true, 0.0f, Vector3(0.0f, 0.0f, 0.0f), os_Recalling},
    };
    // Kept because one case leaves the slot turned; each case starts again from this rotation.
    const ZRV_Math::Quaternion start = Part<CTransform>(Named("TimedSlot"))->GetRotation();
    for (const EjectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Part<CTransform>(Named("TimedSlot"))->SetRotation(start);
        timed->EjectionSpeed = c.speed;
        timed->Recall = c.recall;
        // Gives 16 steps of holding. The capture frame and the five frames below use 6 of them, so
        // the turn happens while the orb is still held and the ejection has to use the slot's
        // forward at release, not at capture.
        timed->SetReleaseTime(0.25f);
        captureFrame = releaseFrame = k_NoFrame;
        heldOrb = LayOrb(0.0f, 0.0f);
        Capture(*timed, heldOrb);
        game.RunFrames(5);
        if (c.turnDegrees != 0.0f)
        {
            // A quaternion takes half the angle, in radians: -90 degrees gives a half of -45,
            // which swings the forward from +X to +Z.
            const float half = c.turnDegrees * 0.5f * 0.017453292f;
            Part<CTransform>(Named("TimedSlot"))
                ->SetRotation(start * ZRV_Math::Quaternion(std::cos(half), 0.0f, std::sin(half), 0.0f));
        }
        for (unsigned i = 0; i < 30 && releaseFrame == k_NoFrame; ++i)
            game.RunFrame();
        ASSERT_NE(releaseFrame, k_NoFrame);
        ExpectNear(releasedVelocity, c.velocity);
        EXPECT_EQ(releasedOrbState, c.state);
        EXPECT_FALSE(releasedParented);
        // A recalled orb may no longer exist by now, hence the check.
        if (heldOrb.IsValid())
            space->RemoveEntity(heldOrb->GetId());
        game.RunFrames(2);
        const Handle<Entity> leaving = LayOrb(30.0f, 30.0f);
        RunFrameWithContacts(SensorOf(*timed), {Record(leaving, cs_TriggerExit)});
        space->RemoveEntity(leaving->GetId());
    }
}

TEST_F(TimedSlots, SettingTheReleaseTimeWhileHoldingCountsAfreshAlsoThroughItsProperty)
{
    timed->SetReleaseTime(0.25f);
    heldOrb = LayOrb(0.0f, 0.0f);
    Capture(*timed, heldOrb);
    game.RunFrames(10);
    // Eleven steps: one from the capture frame, ten from the frames after it.
    EXPECT_FLOAT_EQ(timed->HeldTime, 11 * k_SlotDt);
    const Handle<MemberProperty> property = KindOf<CTimedOrbSlot>()->GetMemberProperty("ReleaseTime");
    ASSERT_TRUE(property.IsValid());
    // Writes the value the slot already has. HeldTime still falls to 0, so the property goes
    // through the restarting setter and does not just store the number.
    ASSERT_TRUE(property->Set(RefVariant(*timed), ValVariant(0.25f)));
    EXPECT_EQ(timed->HeldTime, 0.0f);
    // The restart falls between two frames, so no step is counted in this one. The first comes in
    // restart + 1 and the sixteenth in restart + 16, against 15 when counting from a capture
    // frame.
    const unsigned restart = game.GetFrame();
    for (unsigned i = 0; i < 40 && releaseFrame == k_NoFrame; ++i)
        game.RunFrame();
    // Sixteen more frames from the restart.
    EXPECT_EQ(releaseFrame - restart, 16u);
}

TEST_F(TimedSlots, EachCaptureCountsFromItsOwnFrame)
{
    timed->SetReleaseTime(0.25f);
    HoldAndRun(40);
    ASSERT_EQ(releaseFrame - captureFrame, 15u);
    // The release leaves the time where it stood; the next capture starts it again.
    EXPECT_FLOAT_EQ(timed->HeldTime, 0.25f);
    space->RemoveEntity(heldOrb->GetId());
    game.RunFrames(2);
    const Handle<Entity> leaving = LayOrb(30.0f, 30.0f);
    RunFrameWithContacts(SensorOf(*timed), {Record(leaving, cs_TriggerExit)});
    ASSERT_FALSE(timed->HasFlag(osf_Blocked));
    captureFrame = releaseFrame = k_NoFrame;
    // Had the 0.25 s left from the first hold been carried over, the second orb would go in its
    // capture frame and the difference would be 0.
    HoldAndRun(40);
    EXPECT_EQ(releaseFrame - captureFrame, 15u);
}

TEST_F(TimedSlots, AnOrbRecalledBeforeItsTimeIsLetGoByThePlainSlotPass)
{
    // 1 s is 64 steps and only 11 have passed at the recall, so the timer cannot be what lets the
    // orb go.
    timed->SetReleaseTime(1.0f);
    heldOrb = LayOrb(0.0f, 0.0f);
    Capture(*timed, heldOrb);
    game.RunFrames(10);
    const float held = timed->HeldTime;
    // The player's recall, as the launcher asks for it.
    OrbMachine(heldOrb)->SetState(os_Recalling);
    bool releasedWithoutVelocity = false;
    // From here the test looks only at the velocity in a frame that shows osf_Released; a push
    // from the slot would make it nonzero.
    game.SetProbe([&](unsigned) {
        if (timed->HasFlag(osf_Released))
            releasedWithoutVelocity = heldOrb->GetComponent<CRigidBody>()->GetLinearVelocity() == Vector3();
    });
    game.RunFrame();
    EXPECT_TRUE(releasedWithoutVelocity);
    EXPECT_EQ(timed->HeldOrbId, k_ObjectInvalid);
    EXPECT_TRUE(timed->HasFlag(osf_Blocked));
    // More than the 53 steps the timer had left, so one that was still running would have reached
    // its release time in this stretch.
    game.RunFrames(70);
    // The timer stopped where it was; nothing more is let go.
    EXPECT_EQ(timed->HeldTime, held);
}

TEST_F(TimedSlots, AHeldOrbThatVanishedIsStillLetGoOnTime)
{
    // The timer belongs to the slot, not the orb: removing the orb after a few frames neither
    // stops it nor shifts the release from 15 frames after the capture.
    timed->SetReleaseTime(0.25f);
    HoldAndRun(3);
    space->RemoveEntity(heldOrb->GetId());
    for (unsigned i = 0; i < 30 && releaseFrame == k_NoFrame; ++i)
        game.RunFrame();
    ASSERT_NE(releaseFrame, k_NoFrame);
    EXPECT_EQ(releaseFrame - captureFrame, 15u);
    EXPECT_EQ(timed->HeldOrbId, k_ObjectInvalid);
    EXPECT_TRUE(timed->HasFlag(osf_Blocked));
}

TEST_F(TimedSlots, TheTimerStandsStillWhileTheSceneIsPaused)
{
    // With no release possible, HeldTime can stand still only because of the pause.
    timed->SetReleaseTime(-1.0f);
    HoldAndRun(3);
    const float held = timed->HeldTime;
    Core::PauseScene(0.5f);
    // The 0.5 s pause spans 32 frames of 1/64 s, so all 16 of these lie inside it.
    game.RunFrames(16);
    EXPECT_EQ(timed->HeldTime, held);
}

// The slot with health, 100 of it, losing 25 per release.
class DamageOnRelease : public Vireo::Test::SlotYardTest
{
protected:
    void SetUp() override
    {
        // The whole set-up can be repeated within a test. It ends with an orb held for a few
        // frames, and the assertions pin the numbers that the expected values are worked out from.
        SlotYardTest::SetUp();
        target = Named("Target");
        slot = Part<COrbSlot>(target);
        health = Part<CHealth>(target);
        damage = Part<CDamageOnRelease>(target);
        ASSERT_TRUE(slot.IsValid() && health.IsValid() && damage.IsValid());
        ASSERT_EQ(damage->Damage, 25.0f);
        ASSERT_EQ(health->Health, 100.0f);
        orb = LayOrb(0.0f, 0.0f);
        Capture(*slot, orb);
        game.RunFrames(3);
    }

    // Lets the orb go; the health as the frames after every game system see it.
    std::vector<float> ReleaseAndWatch(unsigned frames)
    {
        std::vector<float> seen;
        game.SetProbe([&](unsigned) { seen.push_back(health->Health); });
        OrbMachine(orb)->SetState(os_Loose);
        game.RunFrames(frames);
        // The probe refers to the local vector, so it is taken off before the function returns.
        game.SetProbe(nullptr);
        return seen;
    }

    Handle<Entity> target;
    Handle<COrbSlot> slot;
    Handle<CHealth> health;
    Handle<CDamageOnRelease> damage;
    Handle<Entity> orb;
};

TEST_F(DamageOnRelease, AHeldOrbCostsNothingItsReleaseCostsTheDamageOnce)
{
    EXPECT_EQ(health->Health, 100.0f);
    // The hit lands in the first frame after the request. A second hit from the same release would
    // show as 50 in a later entry.
    EXPECT_EQ(ReleaseAndWatch(4), (std::vector<float>{75.0f, 75.0f, 75.0f, 75.0f}));
}

struct DamageCase
{
    const char* name;
    float health;
    float damage;
    // Cooldown still running when the orb is let go; above zero it keeps the hit from landing.
    float cooldown;
    bool damageable;
    float expected;
};

TEST_F(DamageOnRelease, TheHitFollowsTheHealthRules)
{
    // Health is bounded below but not at its starting value: 20 - 25 gives 0, while 100 + 10 gives
    // 110.
    const DamageCase cases[] = {
        {"cooling down", 100.0f, 25.0f, 0.5f, true, 100.0f},
        {"not damageable", 100.0f, 25.0f, 0.0f, false, 100.0f},
        {"no damage", 100.0f, 0.0f, 0.0f, true, 100.0f},
        {"negative damage heals", 100.0f, -10.0f, 0.0f, true, 110.0f},
        {"more than is left: exactly zero", 20.0f, 25.0f, 0.0f, true, 0.0f},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Gives each case a target with full health and a held orb again, whatever the case before
        // it did to them.
        SetUp();
        health->Health = c.health;
        // Long enough that SHealth's count-down leaves some cooldown at the release.
        health->DamageCooldown = c.cooldown;
        health->Damageable = c.damageable;
        // The cooldown a landed hit is expected to start. One frame later at most one step of 1/64
        // s has gone, leaving about 1.98, hence the bound of 1.9 below.
        health->DamageCooldowns[0] = 2.0f;
        damage->Damage = c.damage;
        const std::vector<float> seen = ReleaseAndWatch(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.expected);
        // A hit that lands starts the cooldown, a zero one too.
        const bool landed = c.cooldown == 0.0f && c.damageable;
        // Damage plays no part in landed: zero and negative hits start the cooldown too. The
        // handle is checked because the case that ends at zero health may have lost its entity.
        if (landed && health.IsValid())
        {
            EXPECT_GT(health->DamageCooldown, 1.9f);
        }
    }
}
}

namespace
{
// The shipped spider bot carries a slot and loses ten of its 30 health to each
// release: the third kills it.
TEST_F(DamageOnRelease, AShippedSpiderBotLosesTenOfItsThirtyHealthToEachReleaseOfTheOrbItCaught)
{
    const Handle<Archetype> prototype = Resources::Get<Archetype>("SpiderBot");
    ASSERT_TRUE(prototype.IsValid());
    const UniqueId id = Space::CreateEntity(space, "SpiderBot", *prototype);
    const Handle<Entity> bot = space->GetEntity(id);
    bot->GetComponent<CTransform>()->SetPosition(Vector3(10.0f, 1.0f, -10.0f));
    // Lets the new bot go through frames before its components are used.
    game.RunFrames(2);
    const Handle<COrbSlot> botSlot = bot->GetComponent<COrbSlot>();
    const Handle<CHealth> botHealth = bot->GetComponent<CHealth>();
    ASSERT_TRUE(botSlot.IsValid() && botHealth.IsValid());
    ASSERT_EQ(Part<CDamageOnRelease>(bot)->Damage, 10.0f);
    ASSERT_EQ(botHealth->Health, 30.0f);
    ASSERT_TRUE(SensorOf(*botSlot).IsValid());
    EXPECT_EQ(botSlot->GetSlotRadius(), 1.5f);

    const Handle<Entity> caught = LayOrb(-10.0f, -10.0f);
    Capture(*botSlot, caught);
    game.RunFrames(2);
    EXPECT_EQ(botHealth->Health, 30.0f);
    // No health value the test expects, so a probe that never found the component fails the
    // comparison with 20.
    float seen = -1.0f;
    game.SetProbe([&](unsigned) {
        if (botHealth.IsValid())
            seen = botHealth->Health;
    });
    OrbMachine(caught)->SetState(os_Loose);
    game.RunFrames(2);
    EXPECT_EQ(seen, 20.0f);
    // One release takes 30 to 20, which must leave the bot in the space.
    EXPECT_TRUE(space->GetEntity(id).IsValid());
}
}
