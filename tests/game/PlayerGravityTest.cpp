// Gravity of swept bodies per fixed step, the player's level dive start, and
// the ascend's freeze of the body.

#include "PlayerYard.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Util/Frametime.h"
#include "Util/Input.h"

#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Per fixed step a swept body loses GravityScale from its vertical velocity,
// and the physics step, which takes the same scale, adds the scene's -9.8 m/s^2.
constexpr float k_FallPerStep = 1.0f + 9.8f / 60.0f;
}

TEST_F(PlayerYard, SweptBodyFallsOncePerFixedStepWhateverTheFrameLength)
{
    const Handle<Entity> mover = GameHarness::GetEntity("Gameplay", "Mover");
    const Handle<CRigidBody> moving = mover->GetComponent<CRigidBody>();
    game.RunFrames(2);
    PlaceAtNextStep(mover->GetComponent<CTransform>(), moving, Vector3(100.0f, 300.0f, 0.0f), Vector3(2.0f, 0.0f, 3.0f),
                    1.0f);
    struct Case
    {
        const char* name;
        double frameTime;
    };
    // 1/120 s frames hold no step or one in turn; 1/30 s frames hold two.
    const std::vector<Case> cases = {{"Sixtieth", 1.0 / 60.0}, {"HundredTwentieth", 1.0 / 120.0}, {"Thirtieth", 1.0 / 30.0}};
    unsigned steps = 0;
    game.SetProbe([&](unsigned) { steps = Frametime::GetFixedTimesteps(); });
    bool sawNoStep = false, sawTwoSteps = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game.SetFrameTime(c.frameTime);
        for (int i = 0; i < 6; ++i)
        {
            const float before = moving->GetLinearVelocity().y;
            game.RunFrame();
            sawNoStep = sawNoStep || steps == 0;
            sawTwoSteps = sawTwoSteps || steps == 2;
            EXPECT_NEAR(moving->GetLinearVelocity().y, before - k_FallPerStep * float(steps), 1e-3f);
            EXPECT_NEAR(moving->GetLinearVelocity().x, 2.0f, 1e-4f);
            EXPECT_NEAR(moving->GetLinearVelocity().z, 3.0f, 1e-4f);
        }
    }
    EXPECT_TRUE(sawNoStep);
    EXPECT_TRUE(sawTwoSteps);
    game.SetProbe(nullptr);
}

TEST_F(PlayerYard, StaticSweptBodyKeepsItsVelocity)
{
    const Handle<Entity> mover = GameHarness::GetEntity("Gameplay", "Mover");
    const Handle<CRigidBody> moving = mover->GetComponent<CRigidBody>();
    moving->GravityScale = 1.0f;
    moving->SetRigidBodyType(rbt_Static);
    game.RunFrames(2);
    const Vector3 before = moving->GetLinearVelocity();
    game.RunFrames(5);
    ExpectNear(moving->GetLinearVelocity(), before, 0.0f);
}

TEST_F(PlayerYard, GravityIsOffOnlyInTheFrameTheDiveBegins)
{
    game.GetInput().ClickMouseButton(Frame(4), mb_Right);
    std::vector<float> scales;
    for (unsigned k = 3; k <= 7; ++k)
    {
        RunTo(k);
        scales.push_back(body->GravityScale);
    }
    ASSERT_EQ(Body()->GetState(), pbs_Dive);
    // The dive begins in frame 5.
    EXPECT_EQ(scales, (std::vector<float>{1.0f, 1.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(PlayerYard, AscendEventMakesTheBodyStaticTwoFramesLaterAndOnlyOnce)
{
    // Posted in frame 3, read in 4, the ascend begins in 5.
    unsigned posts = 0;
    std::vector<std::uint32_t> typeChanged;
    game.SetProbe([&](unsigned frame) {
        typeChanged.push_back(body->GetDirtyFlags() & CRigidBody::rbd_Type);
        if (frame == Frame(3) || frame == Frame(9))
        {
            PostAscend();
            ++posts;
        }
    });
    RunTo(4);
    EXPECT_EQ(body->GetRigidBodyType(), rbt_Dynamic);
    RunTo(5);
    EXPECT_EQ(Body()->GetStateBegin(), pbs_Ascend);
    EXPECT_EQ(body->GetRigidBodyType(), rbt_Static);
    // A second event finds the machine in the ascend already: nothing begins.
    std::vector<unsigned> began;
    for (unsigned k = 6; k <= 14; ++k)
    {
        RunTo(k);
        began.push_back(Body()->GetStateBegin());
    }
    EXPECT_EQ(posts, 2u);
    EXPECT_EQ(began, std::vector<unsigned>(9, StateMachine::k_NoState));
    EXPECT_EQ(Body()->GetState(), pbs_Ascend);
    // The type is set in frame 5 only: no later frame marks it again.
    ASSERT_EQ(typeChanged.size(), 14u);
    EXPECT_NE(typeChanged[4], 0u);
    EXPECT_EQ(std::vector<std::uint32_t>(typeChanged.begin() + 5, typeChanged.end()), std::vector<std::uint32_t>(9, 0u));
    game.SetProbe(nullptr);
}

TEST_F(PlayerYard, AscendMarksAnAlreadyStaticBodyAsChanged)
{
    body->SetRigidBodyType(rbt_Static);
    std::vector<std::uint32_t> typeChanged;
    game.SetProbe([&](unsigned frame) {
        typeChanged.push_back(body->GetDirtyFlags() & CRigidBody::rbd_Type);
        if (frame == Frame(3))
            PostAscend();
    });
    RunTo(5);
    game.SetProbe(nullptr);
    // The physics steps took the first change; the ascend of frame 5 marks it again.
    ASSERT_EQ(typeChanged.size(), 5u);
    EXPECT_EQ(typeChanged[3], 0u);
    EXPECT_NE(typeChanged[4], 0u);
    EXPECT_EQ(body->GetRigidBodyType(), rbt_Static);
}
