// The prototype double door in the running game: each leaf hung on a hinge
// of its own, the leaf told apart by its model, and the quarter turn once no
// sentry is left.

#include <gtest/gtest.h>

#include "FrameSteps.h"
#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Reflection/Arguments.h"
#include "Reflection/Reflection.h"
#include "Game/C_PrototypeDoors.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Dt = 1.0f / 60.0f;

// Signed angle about +y of the rotation taking a to b (both about y only).
float TurnAboutY(const Quaternion& a, const Quaternion& b)
{
    // The w and y of conj(a) x b.
    const float w = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    const float y = a.w * b.y - a.y * b.w - a.z * b.x + a.x * b.z;
    return 2.0f * std::atan2(y, w);
}

class PrototypeDoors : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetFrameTime(k_Dt);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("DoorYard.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        // The leaves join, their hinges are made; the hinges join in the next frame, which pairs them.
        game.RunFrames(3);
    }

    Handle<CPrototypeDoors> Door(const char* name) const
    {
        return GameComponent<CPrototypeDoors>(space->GetEntity(name), "CPrototypeDoors");
    }
    Handle<CTransform> Leaf(const char* name) const { return space->GetEntity(name)->GetComponent<CTransform>(); }
    // The transform a leaf hangs from; empty for an unpaired one.
    Handle<CTransform> Hinge(const char* name) const { return Leaf(name)->GetParent(); }
    std::vector<Handle<Entity>> Hinges() const
    {
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e.IsRemoved() && e->GetName() == "DoorHinge")
                out.push_back(e);
        return out;
    }

    GameHarness game;
    Handle<Space> space;
};
}

TEST_F(PrototypeDoors, EachLeafHangsOnAHingeOfItsOwnThatItsModelPlaces)
{
    struct Case
    {
        const char* leaf;
        int doorNum;
        Vector3 hinge;
        Vector3 onHinge;
    };
    // Every right leaf at (-7, 0, -318), every left one at (7, 0, -318), whatever their data said.
    const std::vector<Case> cases = {
        {"DoorRight", 1, Vector3(-7, 0, -318), Vector3(-7, 0, 2)},
        {"DoorLeft", 2, Vector3(7, 0, -318), Vector3(7, 0, 2)},
        {"DoorMislabelled", 1, Vector3(-7, 0, -318), Vector3(-7, 0, 2)},
        {"DoorStill", 2, Vector3(7, 0, -318), Vector3(7, 0, 2)},
        {"DoorClosed", 1, Vector3(-7, 0, -318), Vector3(-7, 0, 2)},
    };
    std::vector<const CTransform*> seen;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.doorNum, Door(c.leaf)->DoorNum) << c.leaf;
        const Handle<CTransform> hinge = Hinge(c.leaf);
        ASSERT_TRUE(hinge.IsValid()) << c.leaf;
        EXPECT_EQ(c.hinge, hinge->GetPosition()) << c.leaf;
        // Half a turn about y, the constant's precision.
        EXPECT_NEAR(-3.14159f, TurnAboutY(Quaternion(), hinge->GetRotation()), 1e-5f) << c.leaf;
        EXPECT_EQ(c.onHinge, Leaf(c.leaf)->GetPosition()) << c.leaf;
        // Both leaves meet in the doorway at (0, 0, -320), turned a half turn in the world.
        const Vector3 world = Leaf(c.leaf)->GetWorldPosition();
        EXPECT_NEAR(0.0f, world.x, 1e-3f) << c.leaf;
        EXPECT_NEAR(-320.0f, world.z, 1e-3f) << c.leaf;
        for (const CTransform* other : seen)
            EXPECT_NE(other, hinge.Get()) << c.leaf;
        seen.push_back(hinge.Get());
    }
    EXPECT_EQ(5u, Hinges().size());
    // A leaf of another model, or of none, is never hung and keeps its number and place.
    for (const auto& [leaf, doorNum, position] :
         std::vector<std::tuple<const char*, int, Vector3>>{{"DoorPlain", 5, Vector3(1, 2, 3)},
                                                            {"DoorWithoutModel", 2, Vector3(4, 5, 6)}})
    {
        EXPECT_FALSE(Hinge(leaf).IsValid()) << leaf;
        EXPECT_EQ(doorNum, Door(leaf)->DoorNum) << leaf;
        EXPECT_EQ(position, Leaf(leaf)->GetPosition()) << leaf;
    }
}

TEST_F(PrototypeDoors, NoLeafTurnsWhileASentryLivesAndOpenedOnesTurnAQuarterOnceNoneIsLeft)
{
    std::map<std::string, Quaternion> closed;
    for (const char* leaf : {"DoorRight", "DoorLeft", "DoorMislabelled", "DoorStill", "DoorClosed"})
        closed[leaf] = Hinge(leaf)->GetRotation();
    game.RunFrames(30);
    for (const auto& [leaf, rotation] : closed)
        EXPECT_EQ(rotation, Hinge(leaf.c_str())->GetRotation()) << leaf;
    EXPECT_EQ(0.0f, Door("DoorRight")->OpenElapsed);

    space->RemoveEntity("Guard");
    unsigned turning = 0;
    float previous = Door("DoorRight")->OpenElapsed;
    for (int frame = 0; frame < 220; ++frame)
    {
        game.RunFrame();
        if (Door("DoorRight")->OpenElapsed != previous)
            ++turning;
        previous = Door("DoorRight")->OpenElapsed;
    }
    // 3 s at 1/60: the turn runs while the elapsed time, summed as a float, is at most 3.
    EXPECT_EQ(181u, turning);
    // 181 steps of 1.570795 / 180: one step past the quarter turn, the right leaf clockwise from above.
    const float step = 1.570795f * k_Dt / 3.0f;
    EXPECT_NEAR(-181.0f * step, TurnAboutY(closed["DoorRight"], Hinge("DoorRight")->GetRotation()), 1e-4f);
    EXPECT_NEAR(-1.5795f, TurnAboutY(closed["DoorRight"], Hinge("DoorRight")->GetRotation()), 1e-3f);
    EXPECT_NEAR(1.5795f, TurnAboutY(closed["DoorLeft"], Hinge("DoorLeft")->GetRotation()), 1e-3f);
    EXPECT_NEAR(-1.5795f, TurnAboutY(closed["DoorMislabelled"], Hinge("DoorMislabelled")->GetRotation()), 1e-3f);
    // Opened false, or no time to turn in: never moved.
    EXPECT_EQ(closed["DoorClosed"], Hinge("DoorClosed")->GetRotation());
    EXPECT_EQ(closed["DoorStill"], Hinge("DoorStill")->GetRotation());
    EXPECT_EQ(0.0f, Door("DoorStill")->OpenElapsed);
    EXPECT_NEAR(1.0f, Hinge("DoorRight")->GetRotation().LengthSq(), 1e-6f);
}

TEST_F(PrototypeDoors, TheDebugSettingIsOnAndChangesNothing)
{
    const Handle<Class> system = Reflection::GetType("SPrototypeDoorsController").DynamicCast<Class>();
    ASSERT_TRUE(system.IsValid());
    EXPECT_TRUE(Core::GetSystemProperty(*system, "RenderDebug").GetValue<bool>());
    ASSERT_TRUE(Core::SetSystemProperty(*system, "RenderDebug", ValVariant(false)));
    EXPECT_FALSE(Core::GetSystemProperty(*system, "RenderDebug").GetValue<bool>());
    space->RemoveEntity("Guard");
    game.RunFrames(10);
    EXPECT_NEAR(10.0f * k_Dt, Door("DoorRight")->OpenElapsed, 1e-5f);
    EXPECT_TRUE(game.GetDebugLines().empty());
}

TEST_F(PrototypeDoors, ASentryThatComesBackStopsTheTurnUntilItIsGoneAgain)
{
    space->RemoveEntity("Guard");
    game.RunFrames(30);
    const float elapsed = Door("DoorLeft")->OpenElapsed;
    EXPECT_GT(elapsed, 0.0f);
    Archetype sentry;
    sentry.AddComponent<CTransform>();
    ASSERT_TRUE(sentry.AddComponent(*Reflection::GetType("CSentry").DynamicCast<Class>(), Arguments(),
                                    UniqueId::Generate()).IsValid());
    const UniqueId id = Space::CreateEntity(space, "Guard", sentry);
    game.RunFrames(2);
    const Quaternion held = Hinge("DoorLeft")->GetRotation();
    const float heldElapsed = Door("DoorLeft")->OpenElapsed;
    game.RunFrames(20);
    EXPECT_EQ(held, Hinge("DoorLeft")->GetRotation());
    EXPECT_EQ(heldElapsed, Door("DoorLeft")->OpenElapsed);
    space->RemoveEntity(id);
    game.RunFrames(2);
    EXPECT_GT(Door("DoorLeft")->OpenElapsed, heldElapsed);
}
