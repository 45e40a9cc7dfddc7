// The visualizer's light and camera components on their own: the blend of a
// light's states, the group values, shots made from descriptions and what
// files hold of them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/C_VisualizerCamera.h"
#include "Game/C_VisualizerLight.h"
#include "Game/C_VisualizerLightController.h"
#include "GameExpect.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Util/Random.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Collects the names of a saved object's direct children in stored order, so comparing with a list
// checks order as well as presence.
std::vector<std::string> SavedNames(const Object& saved)
{
    std::vector<std::string> names;
    for (auto child = saved.ChildrenBegin(); child != saved.ChildrenEnd(); ++child)
        names.push_back(child->GetName().c_str());
    return names;
}

// Adds nothing of its own; VocabularyFixture's SetUp initializes reflection, through which
// ToObject and FromObject reach the components.
class VisualizerViewRecords : public VocabularyFixture
{
};

// Each state member is start + t * (end - start): at t = 0.5 the radius is 50 + 0.5 * 50 = 75, at
// t = 2 it is 150, and at t = -1 it falls to 0.
TEST_F(VisualizerViewRecords, ALightBlendsFromItsStartToItsEndState)
{
    struct Case
    {
        float t;
        Vector3 color;
        float radius;
        float intensity;
    };
    // Defaults: start black, radius 50, dark; end white, radius 100, intensity 1. t is not clamped.
    for (const Case& c : {Case{0.0f, {0, 0, 0}, 50, 0}, Case{1.0f, {1, 1, 1}, 100, 1},
                          Case{0.5f, {0.5f, 0.5f, 0.5f}, 75, 0.5f}, Case{2.0f, {2, 2, 2}, 150, 2},
                          Case{-1.0f, {-1, -1, -1}, 0, -1}})
    {
        SCOPED_TRACE(c.t);
        // A fresh light for each case, so no blend starts from the result of the one before.
        CVisualizerLight light;
        light.Lerp(c.t);
        ExpectNear(light.GetCurrentState().Color, c.color);
        EXPECT_FLOAT_EQ(c.radius, light.GetCurrentState().Radius);
        EXPECT_FLOAT_EQ(c.intensity, light.GetCurrentState().Intensity);
    }
}

// SetStates replaces only the two ends of the blend. The current state keeps its old values until
// Lerp is called.
TEST_F(VisualizerViewRecords, NewStatesTakeEffectAtTheNextBlend)
{
    CVisualizerLight light;
    EXPECT_EQ(g_Global, light.Group);
    ExpectNear(light.GetCurrentState().Color, Vector3(0, 0, 0));
    EXPECT_EQ(50.0f, light.GetCurrentState().Radius);
    light.SetStates(VisualizerLightState(Vector3(0, 2, 4), 10, 8), VisualizerLightState(Vector3(4, 2, 0), 30, 0));
    EXPECT_EQ(50.0f, light.GetCurrentState().Radius);
    // A quarter of the way: color (0 + 1, 2, 4 - 1) = (1, 2, 3), radius 10 + 5 = 15, intensity 8 -
    // 2 = 6.
    light.Lerp(0.25f);
    ExpectNear(light.GetCurrentState().Color, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(15.0f, light.GetCurrentState().Radius);
    EXPECT_FLOAT_EQ(6.0f, light.GetCurrentState().Intensity);
    // A copy carries the states and the group.
    light.Group = g_Sentry;
    const CVisualizerLight copy(light);
    EXPECT_EQ(g_Sentry, copy.Group);
    EXPECT_FLOAT_EQ(15.0f, copy.GetCurrentState().Radius);
    EXPECT_FLOAT_EQ(30.0f, copy.EndState.Radius);
}

TEST_F(VisualizerViewRecords, AFileHoldsOnlyTheLightsGroup)
{
    CVisualizerLight light;
    light.Group = g_Player;
    const Object saved = ToObject(RefVariant(light));
    // Neither the start and end states nor the current state is written, so a loaded light has to
    // be given its states again.
    EXPECT_EQ(std::vector<std::string>({"Enabled", "Group"}), SavedNames(saved));
    CVisualizerLight loaded;
    // The group is read by its constant's registered name, not by its number.
    ASSERT_TRUE(FromObject(ParseJson(R"({"Group": "g_SpiderBot"})"), RefVariant(loaded)));
    EXPECT_EQ(g_SpiderBot, loaded.Group);
}

// Reading is not free of side effects: GetGroupValue inserts a zero entry for a group it does not
// find.
TEST_F(VisualizerViewRecords, AnAbsentGroupReadsZeroAndIsAdded)
{
    CVisualizerLightController controller;
    EXPECT_EQ(0.0f, controller.GetGroupValue(g_Sentry));
    EXPECT_EQ(1u, controller.GroupValues.count(g_Sentry));
    controller.SetGroupValue(g_Sentry, 0.75f);
    controller.SetGroupValue(g_Player, 2.0f);
    // Setting a group again overwrites its entry, which is why the map holds two entries and not
    // three.
    controller.SetGroupValue(g_Sentry, 0.25f);
    EXPECT_EQ(0.25f, controller.GetGroupValue(g_Sentry));
    EXPECT_EQ(2.0f, controller.GetGroupValue(g_Player));
    EXPECT_EQ(2u, controller.GroupValues.size());
    const CVisualizerLightController copy(controller);
    EXPECT_EQ(controller.GroupValues, copy.GroupValues);
    EXPECT_EQ(std::vector<std::string>({"Enabled"}), SavedNames(ToObject(RefVariant(controller))));
}

// The first argument of AddShot picks the list: 1 adds to TrenchShots, 0 to StationaryShots, and 2
// and -1 add nothing.
TEST_F(VisualizerViewRecords, AShotIsMadeFromItsLanesAndHeights)
{
    CVisualizerCamera camera;
    CameraShotDescription d;
    d.Motion = 9;
    d.PositionXLane = 6;
    d.PositionZLane = 18;
    d.TargetXLane = 24;
    d.TargetZLane = 0;
    d.PositionHeight = 40;
    d.TargetHeight = 5;
    camera.AddShot(1, d);
    camera.AddShot(0, d);
    camera.AddShot(2, d);
    camera.AddShot(-1, d);
    ASSERT_EQ(1u, camera.TrenchShots.size());
    ASSERT_EQ(1u, camera.StationaryShots.size());
    // Both shots are viewed as StationaryCameraShot, so one set of checks covers the fields they
    // share.
    for (const StationaryCameraShot* shot : {static_cast<const StationaryCameraShot*>(&camera.TrenchShots[0]),
                                             static_cast<const StationaryCameraShot*>(&camera.StationaryShots[0])})
    {
        // Lanes become fractions of the default LaneCount of 24: 6 / 24 = 0.25, 18 / 24 = 0.75, 24
        // / 24 = 1.
        EXPECT_EQ(0.25f, shot->PositionX);
        EXPECT_EQ(0.75f, shot->PositionZ);
        EXPECT_EQ(1.0f, shot->TargetX);
        EXPECT_EQ(0.0f, shot->TargetZ);
        EXPECT_EQ(40.0f, shot->PositionHeight);
        EXPECT_EQ(5.0f, shot->TargetHeight);
        // Position and Direction stay zero, as AddShot fills in only the fractions and heights.
        ExpectNear(shot->Position, Vector3(0, 0, 0));
        ExpectNear(shot->Direction, Vector3(0, 0, 0));
    }
    EXPECT_EQ(9u, camera.TrenchShots[0].MotionFlags);
    // An unset description: lanes -1 (a fraction of -1/24) and heights 150.
    camera.LaneCount = 12;
    // LaneCount is read when the shot is added, so the unset lane -1 now gives -1 / 12.
    camera.AddShot(0, CameraShotDescription());
    EXPECT_FLOAT_EQ(-1.0f / 12.0f, camera.StationaryShots[1].PositionX);
    EXPECT_EQ(150.0f, camera.StationaryShots[1].TargetHeight);
    EXPECT_EQ(0.5f, camera.LaneToFraction(6));
}

// The eight values are the single bits 1, 2, 4 and 8 and the pairs 5 = 4 + 1, 6 = 4 + 2, 10 = 8 +
// 2 and 9 = 8 + 1. Bits 1 and 2 never meet, nor do 4 and 8.
TEST_F(VisualizerViewRecords, ARandomMotionIsOneOfTheEightDirections)
{
    const std::set<std::uint32_t> allowed = {1, 4, 2, 8, 5, 6, 10, 9};
    std::set<std::uint32_t> seen;
    Random::Seed(7);
    CVisualizerCamera camera;
    CameraShotDescription d;
    // Motion 16 asks for a random direction and is not itself stored in MotionFlags.
    d.Motion = 16;
    for (int i = 0; i < 400; ++i)
        camera.AddShot(1, d);
    for (const TrenchCameraShot& shot : camera.TrenchShots)
    {
        EXPECT_EQ(1u, allowed.count(shot.MotionFlags)) << shot.MotionFlags;
        seen.insert(shot.MotionFlags);
    }
    // Equal sets mean that every direction came up at least once in the 400 draws, not just that
    // no other value did.
    EXPECT_EQ(allowed, seen);
}

TEST_F(VisualizerViewRecords, AFileHoldsOnlyTheCamerasSwitch)
{
    CVisualizerCamera camera;
    camera.AddShot(0, CameraShotDescription());
    camera.OverrideGameplayCamera = false;
    EXPECT_EQ(std::vector<std::string>({"Enabled", "OverrideGameplayCamera"}),
              SavedNames(ToObject(RefVariant(camera))));
    CVisualizerCamera loaded;
    EXPECT_TRUE(loaded.OverrideGameplayCamera);
    // LaneCount is no saved property, so the 2 in the text is ignored and the default of 24 stays.
    ASSERT_TRUE(FromObject(ParseJson(R"({"OverrideGameplayCamera": false, "LaneCount": 2})"), RefVariant(loaded)));
    EXPECT_FALSE(loaded.OverrideGameplayCamera);
    EXPECT_EQ(24, loaded.LaneCount);
    EXPECT_EQ(20.0f, loaded.TrenchTraverseTime);
    // A copy carries the shots.
    const CVisualizerCamera copy(camera);
    EXPECT_EQ(1u, copy.StationaryShots.size());
    EXPECT_FALSE(copy.OverrideGameplayCamera);
}
}
}
