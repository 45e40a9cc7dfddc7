// The level objects' types as the type store records them, what files set
// and what a saved and reloaded scene keeps.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Game/C_Bridge.h"
#include "Game/C_Materializer.h"
#include "Game/C_PowerNodeInner.h"
#include "Game/C_PowerNodeOuter.h"
#include "Game/C_Target.h"
#include "Game/C_TargetSpawner.h"
#include "Game/C_TargetSpawnerDoor.h"
#include "Game/C_YPlaneSnap.h"
#include "GameExpect.h"
#include "TypeRecords.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Checks the registered types against a table, then reads a fixture scene whose entity Plain shows
// defaults and whose entities Tuned and Snap hold set values. The fixture loads that scene and
// runs one frame before each test. Component fields are reached through Part by entity and type
// name, while the power node's settings belong to its system and are read through SystemFloat. The
// last test saves the scene, changes a live setting and reloads, so the order of those steps
// decides what it proves.
float SystemFloat(const char* property)
{
    const Handle<Class> type = Reflection::GetType("SPowerNode").DynamicCast<Class>();
    // -999 matches no value expected in these tests, so an unregistered type fails the comparison
    // instead of dereferencing an invalid handle.
    return type.IsValid() ? Core::GetSystemProperty(*type, property).GetValue<float>() : -999.0f;
}

// T and the type string are given separately and must name the same component. The entity is
// looked up in the Gameplay space on each call, which lets the same call be repeated after a
// reload.
template <typename T>
Handle<T> Part(const char* entity, const char* type)
{
    return GameComponent<T>(GameHarness::GetEntity("Gameplay", entity), type);
}

class LevelRecords : public testing::Test
{
protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests can count on a
    // loaded scene that has run a frame.
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("LevelRecords.scene")));
        game.RunFrame();
    }

    // GoogleTest builds a new fixture object for each test, so each one gets its own harness.
    GameHarness game;
};
}

TEST_F(LevelRecords, EveryTypeRegistersItsNameBaseConstructorsPropertiesAndSource)
{
    // CPowerNodeOuter and CBridge list no properties although both have an Active field. That flag
    // is run-time state, which is why the save test below expects it to be false again after a
    // reload.
    const std::vector<TypeCase> cases{
        {"CYPlaneSnap", "Component", {0, 1}, {{"YPosToSnap", "float"}}, "C_YPlaneSnap", false, false},
        {"CMaterializer",
         "Component",
         {0, 1},
         {{"Offset", "Vector3"}, {"Radius", "float"}, {"UseScaleAsRadius", "bool"}, {"ID", "int"}},
         "C_Materializer",
         false,
         false},
        {"SMaterializer", "System", {0}, {}, "S_Materializer", true, true},
        {"CTarget",
         "Component",
         {0, 1},
         {{"hit", "bool"}, {"hitTimer", "float"}, {"lengthOfHitTimer", "float"}},
         "C_Target",
         false,
         false},
        {"STarget", "System", {0}, {}, "S_Target", false, false},
        {"CTargetSpawner",
         "Component",
         {0, 1},
         {{"spawnRadius", "float"},
          {"distanceMultiplier", "float"},
          {"numberOfTargets", "int"},
          {"xRand", "int"},
          {"zRand", "int"}},
         "C_TargetSpawner",
         false,
         false},
        {"STargetSpawner", "System", {0}, {}, "S_TargetSpawner", false, false},
        {"CTargetSpawnerDoor", "Component", {0, 1}, {}, "C_TargetSpawnerDoor", false, false},
        {"STargetSpawnerDoor", "System", {0}, {}, "S_TargetSpawnerDoor", false, false},
        {"CPowerNodeInner", "Component", {0, 1}, {}, "C_PowerNodeInner", false, false},
        {"CPowerNodeOuter", "Component", {0, 1}, {}, "C_PowerNodeOuter", false, false},
        {"CPowerNodeOuterShell", "Component", {0, 1}, {}, "C_PowerNodeOuterShell", false, false},
        {"CBridge", "Component", {0, 1}, {}, "C_Bridge", false, false},
        {"SPowerNode",
         "System",
         {0},
         {{"ActivationWindowLength", "float"},
          {"EndBridgeZPosition", "float"},
          {"BridgeMoveSpeed", "float"},
          {"rotationSpeed", "float"}},
         "S_PowerNode",
         false,
         false},
    };
    for (const TypeCase& c : cases)
        ExpectTypeRecord(c);
}

TEST_F(LevelRecords, EmptyEntriesTakeTheDefaults)
{
    EXPECT_EQ(0.0f, Part<CYPlaneSnap>("Plain", "CYPlaneSnap")->YPosToSnap);

    const Handle<CMaterializer> sphere = Part<CMaterializer>("Plain", "CMaterializer");
    ASSERT_TRUE(sphere.IsValid());
    // A tolerance of zero asks for the exact value.
    ExpectNear(sphere->Offset, Vector3(0, 0, 0), 0.0f);
    EXPECT_EQ(10.0f, sphere->Radius);
    EXPECT_FALSE(sphere->UseScaleAsRadius);
    EXPECT_EQ(0, sphere->ID);

    const Handle<CTarget> target = Part<CTarget>("Plain", "CTarget");
    ASSERT_TRUE(target.IsValid());
    EXPECT_FALSE(target->hit);
    EXPECT_EQ(0.0f, target->hitTimer);
    EXPECT_EQ(2.0f, target->lengthOfHitTimer);

    const Handle<CTargetSpawner> spawner = Part<CTargetSpawner>("Plain", "CTargetSpawner");
    ASSERT_TRUE(spawner.IsValid());
    EXPECT_EQ(50.0f, spawner->spawnRadius);
    EXPECT_EQ(10.0f, spawner->distanceMultiplier);
    EXPECT_EQ(3, spawner->numberOfTargets);
    EXPECT_EQ(50, spawner->xRand);
    EXPECT_EQ(50, spawner->zRand);
    // Still empty after the frame that SetUp ran, even though numberOfTargets is 3.
    EXPECT_TRUE(spawner->spawnedTargets.empty());

    const Handle<CTargetSpawnerDoor> door = Part<CTargetSpawnerDoor>("Plain", "CTargetSpawnerDoor");
    ASSERT_TRUE(door.IsValid());
    ExpectNear(door->closedPosition, Vector3(0, 0, 0), 0.0f);
    EXPECT_EQ(ZRV_Math::Quaternion(1, 0, 0, 0), door->closedRotation);

    EXPECT_FALSE(Part<CPowerNodeInner>("Plain", "CPowerNodeInner")->Active);
    EXPECT_FALSE(Part<CPowerNodeOuter>("Plain", "CPowerNodeOuter")->Active);
    EXPECT_EQ(1.0f, Part<CPowerNodeOuter>("Plain", "CPowerNodeOuter")->WindowTimer);
    EXPECT_FALSE(Part<CBridge>("Plain", "CBridge")->Active);
    // There is no field to compare on the shell, so only its presence on the entity is checked.
    EXPECT_TRUE(GameHarness::GetEntity("Gameplay", "Plain")->GetComponent("CPowerNodeOuterShell").IsValid());
}

TEST_F(LevelRecords, ASnapPlaneMovesNothingAndEveryValueSurvivesASaveAndReload)
{
    // Thirty frames give a snap time to show. The entity stands at y 2 and its YPosToSnap is 4.5,
    // so any pull towards the plane would change the y compared next.
    game.RunFrames(30);
    ExpectNear(GameHarness::GetComponent<CTransform>("Gameplay", "Snap")->GetPosition(), Vector3(1, 2, 3), 0.0f);
    // Read before anything is changed, so the same reads after the reload can be held against
    // these values.
    EXPECT_EQ(4.0f, SystemFloat("ActivationWindowLength"));
    EXPECT_EQ(-10.0f, SystemFloat("EndBridgeZPosition"));
    EXPECT_EQ(0.5f, SystemFloat("BridgeMoveSpeed"));
    EXPECT_EQ(3.0f, SystemFloat("rotationSpeed"));

    // Run-time state is not written: a reload starts the puzzle afresh.
    Part<CPowerNodeOuter>("Tuned", "CPowerNodeOuter")->Active = true;
    Part<CBridge>("Tuned", "CBridge")->Active = true;
    // The id only has to make the list non-empty. Without an entry, finding the list empty after
    // the reload would prove nothing.
    Part<CTargetSpawner>("Tuned", "CTargetSpawner")->spawnedTargets.push_back(UniqueId::Generate());
    std::error_code failure;
    // The error_code overload does not throw, and a directory that already exists is no error. The
    // code is not examined; the test goes on to assert the save itself.
    std::filesystem::create_directories("test-output/game", failure);
    const std::string path = "test-output/game/LevelRecords.scene";
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    const Handle<Class> system = Reflection::GetType("SPowerNode").DynamicCast<Class>();
    // Set after the save, so the file still holds 0.5 while the running system holds 9. Without
    // this change, a reload that ignored system properties would leave 0.5 in place and pass
    // unnoticed.
    ASSERT_TRUE(Core::SetSystemProperty(*system, "BridgeMoveSpeed", ValVariant(9.0f)));
    ASSERT_TRUE(game.LoadScene(path));
    game.RunFrame();

    EXPECT_EQ(4.5f, Part<CYPlaneSnap>("Snap", "CYPlaneSnap")->YPosToSnap);
    ExpectNear(GameHarness::GetComponent<CTransform>("Gameplay", "Snap")->GetPosition(), Vector3(1, 2, 3), 0.0f);
    // Looked up again after the reload instead of keeping a handle from the scene that was
    // replaced.
    const Handle<CMaterializer> sphere = Part<CMaterializer>("Tuned", "CMaterializer");
    ASSERT_TRUE(sphere.IsValid());
    ExpectNear(sphere->Offset, Vector3(1, 2, 3), 0.0f);
    EXPECT_EQ(4.0f, sphere->Radius);
    EXPECT_TRUE(sphere->UseScaleAsRadius);
    EXPECT_EQ(7, sphere->ID);
    const Handle<CTarget> target = Part<CTarget>("Tuned", "CTarget");
    ASSERT_TRUE(target.IsValid());
    EXPECT_TRUE(target->hit);
    // At least 31 frames ran before the save and one more after the reload, so an exact 0.5 also
    // requires that none of them advanced the timer, although hit is true.
    EXPECT_EQ(0.5f, target->hitTimer);
    EXPECT_EQ(3.0f, target->lengthOfHitTimer);
    const Handle<CTargetSpawner> spawner = Part<CTargetSpawner>("Tuned", "CTargetSpawner");
    ASSERT_TRUE(spawner.IsValid());
    EXPECT_EQ(12.0f, spawner->spawnRadius);
    EXPECT_EQ(3.0f, spawner->distanceMultiplier);
    EXPECT_EQ(5, spawner->numberOfTargets);
    EXPECT_EQ(7, spawner->xRand);
    EXPECT_EQ(9, spawner->zRand);
    EXPECT_TRUE(spawner->spawnedTargets.empty());
    EXPECT_FALSE(Part<CPowerNodeOuter>("Tuned", "CPowerNodeOuter")->Active);
    EXPECT_FALSE(Part<CBridge>("Tuned", "CBridge")->Active);
    // 0.5 comes from the saved file and replaces the 9 set after saving.
    EXPECT_EQ(0.5f, SystemFloat("BridgeMoveSpeed"));
    EXPECT_EQ(3.0f, SystemFloat("rotationSpeed"));
}
