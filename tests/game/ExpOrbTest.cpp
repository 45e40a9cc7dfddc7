// Experience orbs over frames: the rest push, the wake push, the pull and the
// collection, read as the force each frame leaves on the orb's body (cleared
// at every frame's start: frames without a physics step keep it). The orbs are
// kinematic, so they stay where the test puts them.

#include "WorldYard.h"

#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_Exp.h"
#include "Game/C_GameCamera.h"
#include "Game/GameEntityTags.h"

#include <limits>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
class ExpYard : public WorldYard
{
protected:
    void SetUp() override
    {
        WorldYard::SetUp();
        game.SetBeforeFrame([this](unsigned) {
            for (const Handle<Entity>& orb : made)
                if (orb.IsValid() && orb->GetComponent<CRigidBody>().IsValid())
                    orb->GetComponent<CRigidBody>()->SetForce(0.0f, 0.0f, 0.0f);
        });
    }
    void TearDown() override { game.SetBeforeFrame(nullptr); }

    Handle<Entity> AddOrb(const Vector3& at, float countdown, bool withBody = true, RigidBodyType type = rbt_Kinematic)
    {
        Archetype orb;
        orb.GetTags().AddTag(tag_Exp);
        orb.AddComponent<CTransform>()->SetPosition(at);
        if (withBody)
            orb.AddComponent<CRigidBody>(type)->GravityScale = type == rbt_Kinematic ? 0.0f : 1.0f;
        orb.AddComponent<CExp>()->sleepCountdown = countdown;
        made.push_back(Spawn("ExpObj", orb));
        return made.back();
    }
    static Vector3 Force(const Handle<Entity>& orb) { return orb->GetComponent<CRigidBody>()->GetForce(); }
    static float Countdown(const Handle<Entity>& orb) { return orb->GetComponent<CExp>()->sleepCountdown; }
    static Vector3 At(const Handle<Entity>& orb) { return orb->GetComponent<CTransform>()->GetWorldPosition(); }
    Handle<CGameCamera> Camera() const
    {
        return space->GetEntity("Camera")->GetComponent<CGameCamera>();
    }
    // The force each orb's body holds after the orb systems of the next frame.
    std::vector<Vector3> Forces(const std::vector<Handle<Entity>>& orbs)
    {
        std::vector<Vector3> out;
        Step([&] {
            for (const auto& orb : orbs)
                out.push_back(Force(orb));
        });
        return out;
    }

    std::vector<Handle<Entity>> made;
};

const Vector3 k_Parked(0, 100, 0);
}

TEST_F(ExpYard, ARestingOrbIsPushedAwayAndWakesTwiceWhenItsCountdownLandsOnZero)
{
    // Offset to the player at the origin: (-4, 0, 3), length 5.
    const Handle<Entity> orb = AddOrb(Vector3(4, 0, -3), 2.0f);
    const Vector3 offset(-4, 0, 3);
    Step();
    struct Frame
    {
        int frame;
        float push;
    };
    // 2.0 of 1/64 s lands on 0 in the 128th update: the wake push (x100 net),
    // then 0 still rests, goes below 0 and wakes once more; then the pull.
    const std::vector<Frame> table = {{1, -0.1f}, {2, -0.1f}, {127, -0.1f}, {128, 100.0f}, {129, 100.0f}, {130, 1.0f},
                                      {131, 1.0f}};
    int frame = 0;
    for (const Frame& row : table)
    {
        while (frame < row.frame - 1)
        {
            Step();
            ++frame;
        }
        const Vector3 force = Forces({orb})[0];
        ++frame;
        SCOPED_TRACE(row.frame);
        ExpectNear(force, offset * row.push, 1e-4f * std::fabs(row.push) * 5.0f + 1e-6f);
    }
    EXPECT_LT(Countdown(orb), 0.0f);
    // Nothing read the stored rest time.
    EXPECT_EQ(10.2f, orb->GetComponent<CExp>()->sleepTime);
}

TEST_F(ExpYard, AnAwakeOrbIsCollectedCloserThanTwoNotAtTwo)
{
    const Handle<Entity> atTwo = AddOrb(Vector3(2, 0, 0), -1.0f);
    const Handle<Entity> inside = AddOrb(Vector3(0, 0, -1.99f), -1.0f);
    Step();
    const Handle<CGameCamera> camera = Camera();
    camera->shakeFrequency = camera->shakeAmplitude = camera->shakeDuration = camera->shakeElapsed = 7.0f;
    Step([&] {
        ExpectNear(Force(atTwo), Vector3(-2, 0, 0));
        ExpectNear(Force(inside), Vector3(0, 0, 1.99f));
        ExpectNear(At(atTwo), Vector3(2, 0, 0));
        ExpectNear(At(inside), k_Parked);
        EXPECT_EQ(std::numeric_limits<float>::max(), Countdown(inside));
        EXPECT_LT(Countdown(atTwo), 0.0f);
        EXPECT_EQ(0.5f, camera->shakeFrequency);
        EXPECT_EQ(0.5f, camera->shakeAmplitude);
        EXPECT_EQ(0.1f, camera->shakeDuration);
        EXPECT_EQ(0.0f, camera->shakeElapsed);
        EXPECT_EQ(0.1f, camera->shaderChannels[2].value);
        EXPECT_EQ(0.0f, camera->shaderChannels[2].target);
        EXPECT_EQ(0.05f, camera->shaderChannels[2].rate);
    });
    // Parked for good: the weak push away from the player, never collected again.
    Step([&] { inside->GetComponent<CTransform>()->SetPosition(1, 0, 0); });
    Step([&] {
        ExpectNear(Force(inside), Vector3(0.1f, 0, 0));
        ExpectNear(At(inside), Vector3(1, 0, 0));
        EXPECT_EQ(std::numeric_limits<float>::max(), Countdown(inside));
    });
}

TEST_F(ExpYard, WithoutAPlayerOrbsAreDrawnToTheOrigin)
{
    Step([&] { space->RemoveEntity("Player"); });
    const Handle<Entity> orb = AddOrb(Vector3(5, 0, 0), -1.0f);
    Step();
    ExpectNear(Forces({orb})[0], Vector3(-5, 0, 0));
    // Collected at the origin, and the camera still shakes.
    Step([&] { orb->GetComponent<CTransform>()->SetPosition(0.5f, 0, 0); });
    Step([&] {
        ExpectNear(At(orb), k_Parked);
        EXPECT_EQ(0.1f, Camera()->shaderChannels[2].value);
    });
}

TEST_F(ExpYard, AFarOrbFirstInTheListHoldsUpTheOrbsBehindIt)
{
    // The first orb 10000.5 from the player at the origin, the second 4.
    const Handle<Entity> far = AddOrb(Vector3(0, 0, -10000.5f), 1.0f);
    const Handle<Entity> near = AddOrb(Vector3(4, 0, 0), 1.0f);
    Step();
    const std::vector<Vector3> held = Forces({far, near});
    ExpectNear(held[0], Vector3(0, 0, 0));
    ExpectNear(held[1], Vector3(0, 0, 0));
    EXPECT_EQ(1.0f, Countdown(near));
    // Exactly 10000 away is still processed.
    Step([&] { far->GetComponent<CTransform>()->SetPosition(0, 0, -10000.0f); });
    const std::vector<Vector3> moving = Forces({far, near});
    EXPECT_NEAR(-1000.0f, moving[0].z, 0.01f);
    ExpectNear(moving[1], Vector3(0.4f, 0, 0));
}

TEST_F(ExpYard, AnOrbWithoutABodyIsNotAnOrb)
{
    const Handle<Entity> orb = AddOrb(Vector3(1, 0, 0), -1.0f, false);
    Steps(3);
    ExpectNear(At(orb), Vector3(1, 0, 0));
    EXPECT_EQ(-1.0f, Countdown(orb));
}

TEST_F(ExpYard, ACollectedOrbStaysParkedThoughItsBodyFellAndWasPushed)
{
    const Handle<Entity> orb = AddOrb(Vector3(0, 1.5f, 0), -1.0f, true, rbt_Dynamic);
    Step([&] { orb->GetComponent<CRigidBody>()->SetLinearVelocity(3.0f, 0.0f, 0.0f); });
    Step([&] { ExpectNear(At(orb), k_Parked); });
    // Two seconds of gravity and of the weak push away from the player.
    Steps(128);
    ExpectNear(At(orb), k_Parked);
    ExpectNear(orb->GetComponent<CRigidBody>()->GetLinearVelocity(), Vector3(0, 0, 0), 0.0f);
}
