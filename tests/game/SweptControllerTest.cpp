// The swept character controller against the yard's environment, in the
// order the engine runs the systems.

#include "PlayerYard.h"

#include "Core/Core_ISystem.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// A capsule of radius 0.25 and height 1 (Player and Mover).
constexpr float k_Radius = 0.25f;
// The time of impact stops the capsule 3 x 0.005 (the physics' linear slop)
// into the surface; the controller then sets it 0.025 out along the normal.
constexpr float k_RestingGap = 0.025f - 0.015f;
// Resting on the floor (centre 0.5 up): the step's fall below the resting gap.
constexpr float k_LowestAtRest = 0.5f + k_RestingGap - (1.0f + 9.8f / 60.0f) / 60.0f;
// The face of the 0.1-thick wall at z = 20 that looks at the yard.
constexpr float k_WallFace = 19.95f;
}

namespace Vireo::Test
{
// Sees each fixed step after the order-100 systems and before the physics
// step: the velocity the sweep (and gravity) left the Mover with.
class SSweepStepProbe : public ISystem<101, EntityComponentTuple<const CRigidBody>>
{
public:
    using Tuple = EntityComponentTuple<const CRigidBody>;

    void FixedUpdateSpace(Handle<Space>, Tuple::Range bodies) override
    {
        for (const auto entry : bodies)
        {
            if (entry.GetEntity().IsValid() && entry.GetEntity()->GetName() == s_Watched)
                s_Velocities.push_back(entry.Get<0>()->GetLinearVelocity());
        }
    }
    Handle<Class> GetType() const override { return GetStaticType<SSweepStepProbe>(); }

    static inline std::string s_Watched = "Mover";
    static inline std::vector<ZRV_Math::Vector3> s_Velocities;
};
}

VIREO_REGISTER_TYPE(Vireo::Test::SSweepStepProbe, "SSweepStepProbe")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
}

class SweptYard : public PlayerYard
{
protected:
    void SetUp() override
    {
        PlayerYard::SetUp();
        const Handle<Entity> entity = GameHarness::GetEntity("Gameplay", "Mover");
        ASSERT_TRUE(entity.IsValid());
        moverTransform = entity->GetComponent<CTransform>();
        moverBody = entity->GetComponent<CRigidBody>();
        // Let the physics scene take the bodies in.
        game.RunFrames(2);
    }

    void Launch(const Vector3& at, const Vector3& velocity, float gravityScale)
    {
        PlaceAtNextStep(moverTransform, moverBody, at, velocity, gravityScale);
    }

    Handle<CTransform> moverTransform;
    Handle<CRigidBody> moverBody;
};

TEST_F(SweptYard, FastCapsuleStopsOffAThinWallAtAnyFrameRate)
{
    for (const double rate : {30.0, 60.0, 144.0})
    {
        SCOPED_TRACE(std::to_string(rate) + " frames a second");
        game.SetFrameTime(1.0 / rate);
        Launch(Vector3(0.0f, 1.0f, 14.0f), Vector3(1.0f, 0.0f, 48.0f), 0.0f);
        game.RunFrames(unsigned(rate));
        EXPECT_NEAR(k_WallFace - (moverTransform->GetPosition().z + k_Radius), k_RestingGap, 2e-3f);
        // The velocity along the wall stays; the one into it is gone.
        EXPECT_NEAR(moverBody->GetLinearVelocity().z, 0.0f, 1e-4f);
        EXPECT_NEAR(moverBody->GetLinearVelocity().x, 1.0f, 1e-3f);
    }
}

TEST_F(SweptYard, SlideOnTheFloorKeepsItsTangentialVelocity)
{
    Launch(Vector3(-20.0f, 0.5f + k_RestingGap, -20.0f), Vector3(30.0f, 0.0f, 0.0f), 1.0f);
    game.RunFrames(30);
    EXPECT_NEAR(moverBody->GetLinearVelocity().x, 30.0f, 1e-3f);
    // Thirty-one steps, the launching frame's included: no faster than its velocity.
    EXPECT_NEAR(moverTransform->GetPosition().x, -20.0f + 30.0f * 31.0f / 60.0f, 0.01f);
    EXPECT_GE(moverTransform->GetPosition().y, k_LowestAtRest - 1e-3f);
    EXPECT_LT(moverTransform->GetPosition().y, 0.5f + k_RestingGap + 1e-3f);
}

TEST_F(SweptYard, OnlyEnvironmentOnTheSweepLayerStopsTheBody)
{
    struct Case
    {
        const char* name;
        float x;
        bool stops;
    };
    // Sensor plates at z = 10: the physics step lets the body through them, only the sweep can stop it.
    const std::vector<Case> cases = {
        {"EnvironmentWithoutTheLayer", 40.0f, false},
        {"LayerWithoutTheEnvironmentTag", 50.0f, false},
        {"EnvironmentOnTheLayer", 60.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Launch(Vector3(c.x, 1.0f, 6.0f), Vector3(0.0f, 0.0f, 48.0f), 0.0f);
        game.RunFrames(12);
        if (c.stops)
        {
            EXPECT_NEAR(9.95f - (moverTransform->GetPosition().z + k_Radius), k_RestingGap, 2e-3f);
            EXPECT_NEAR(moverBody->GetLinearVelocity().z, 0.0f, 1e-4f);
        }
        else
        {
            // Thirteen steps, the launching frame's included.
            EXPECT_NEAR(moverTransform->GetPosition().z, 6.0f + 48.0f * 13.0f / 60.0f, 1e-2f);
            EXPECT_NEAR(moverBody->GetLinearVelocity().z, 48.0f, 1e-4f);
        }
    }
}

TEST_F(SweptYard, WedgedBodyStaysOutOfTheCorner)
{
    // Driven into the corner of two plates meeting at 60 degrees (apex at x -30, z 10):
    // the capsule fits no nearer than 0.25 / sin 30 = 0.5 from the apex.
    Launch(Vector3(-29.9f, 1.0f, 8.0f), Vector3(0.0f, 0.0f, 48.0f), 0.0f);
    float deepest = 0.0f;
    game.RunFrames(30, [&](unsigned) { deepest = std::max(deepest, moverTransform->GetPosition().z); });
    EXPECT_GT(deepest, 9.0f);
    EXPECT_LT(deepest, 10.0f - 0.5f + 0.03f);
    EXPECT_LT(moverBody->GetLinearVelocity().Length(), 48.0f * 0.25f);
}

TEST_F(SweptYard, SixthImpactInOneStepStopsTheBody)
{
    // A body of radius 0.01 meets the wall with its core only 0.005 off it: the
    // normal is then too short to turn into a unit one, so each impact takes away
    // a sliver of the velocity into the wall, and the body keeps striking within
    // the step until the sixth impact stops it.
    const Handle<Entity> pin = GameHarness::GetEntity("Gameplay", "Pin");
    ASSERT_TRUE(pin.IsValid());
    const Handle<CTransform> pinTransform = pin->GetComponent<CTransform>();
    SSweepStepProbe::s_Watched = "Pin";
    SSweepStepProbe::s_Velocities.clear();
    PlaceAtNextStep(pinTransform, pin->GetComponent<CRigidBody>(), Vector3(0.0f, 1.0f, 18.0f),
                    Vector3(0.0f, 0.0f, 48.0f), 0.0f);
    game.RunFrames(5);
    const auto& steps = SSweepStepProbe::s_Velocities;
    ASSERT_GE(steps.size(), 3u);
    // Two steps of free flight (the placing one included), then the wall.
    EXPECT_EQ(steps[0].z, 48.0f);
    EXPECT_EQ(steps[1].z, 48.0f);
    EXPECT_EQ(steps[2].x, 0.0f);
    EXPECT_EQ(steps[2].y, 0.0f);
    EXPECT_EQ(steps[2].z, 0.0f);
    EXPECT_LT(pinTransform->GetPosition().z, k_WallFace);
}

TEST_F(SweptYard, BodyAtRestOnTheFloorDoesNotSink)
{
    Launch(Vector3(-20.0f, 0.5f + k_RestingGap, 20.0f - 30.0f), Vector3(0.0f, 0.0f, 0.0f), 1.0f);
    float lowest = 1.0f;
    game.RunFrames(300, [&](unsigned) { lowest = std::min(lowest, moverTransform->GetPosition().y); });
    // Each step the sweep, which runs before the gravity of the same step, leaves the
    // body resting 0.01 up; the step's fall of (1 + 9.8/60)/60 then takes it that much
    // below before the contact holds it. Never deeper, and no drift.
    EXPECT_GE(lowest, k_LowestAtRest - 1e-3f);
    EXPECT_NEAR(moverTransform->GetPosition().y, lowest, 2e-3f);
}
