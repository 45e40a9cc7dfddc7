// A tour of the shipped level from the yard to the doors: rays straight down
// along the way find walkable ground at the heights the layout gives each
// zone, with nothing standing across it; the wave grid's spawn cells that the
// composition uses have ground under them; the gap is open until the bridge
// spans it. Then the player is set down in each zone in turn: he stands, the
// zone's checkpoint takes him, and a read-back frame of each is saved.

#include <gtest/gtest.h>

#include "FrameSteps.h"
#include "GameHarness.h"
#include "LevelVisit.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_EntityTags.h"
#include "Core/Core_Space.h"
#include "Core/Core_SpaceView.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_Physics.h"
#include "Core/PhysicsIntegration/Core_PhysicsQueries.h"
#include "Game/C_Bridge.h"
#include "Game/C_Checkpoint.h"
#include "Game/C_EnemyWaveComposition.h"
#include "Util/Key.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr unsigned k_EnvironmentTag = 5;
// The bit the game's own rays test: environment answers them, bodies do not.
constexpr std::uint32_t k_GameRayLayers = 2;
constexpr float k_RayTop = 30.0f;
constexpr float k_Tolerance = 0.05f;

struct Ground
{
    float Height = 0.0f;
    bool Environment = false;
};

// The first thing a game ray straight down from high above (x, z) meets.
std::optional<Ground> GroundAt(float x, float z)
{
    RayCastQuery ray;
    ray.Origin = Vector3(x, k_RayTop, z);
    ray.Direction = Vector3(0.0f, -1.0f, 0.0f);
    ray.MaxFraction = 400.0f;
    ray.Layers = k_GameRayLayers;
    if (!Physics::RayCast(SpaceView(), ray))
        return std::nullopt;
    Ground ground;
    ground.Height = k_RayTop - ray.HitFraction;
    ground.Environment = ray.HitTags != nullptr && ray.HitTags->HasTag(k_EnvironmentTag);
    return ground;
}

// The way's profile, by hand from the layout: out of the yard through the
// opening at the east end of its near wall (x 4 to 10) onto the wave floor,
// then down the middle (x 0): the rocks, a ramp down to the gallery at -3, its
// floor, a ramp up to the gap's near ledge, the chasm, the far path, the doors.
struct Stretch
{
    const char* Zone;
    float X;
    float From;
    float To;
    float HeightFrom;
    float HeightTo;
};
const std::vector<Stretch> k_Way{
    {"yard, towards the opening", 7.0f, 0.0f, -10.0f, 0.0f, 0.0f},
    {"wave floor, out through the near wall's opening", 7.0f, -10.0f, -50.0f, 0.0f, 0.0f},
    {"wave floor, across to the rocks", 0.0f, -11.0f, -50.0f, 0.0f, 0.0f},
    {"rocks", 0.0f, -50.0f, -92.0f, 0.0f, 0.0f},
    {"ramp down to the gallery", 0.0f, -92.0f, -110.0f, 0.0f, -3.0f},
    {"gallery, through its gate", 0.0f, -110.0f, -171.0f, -3.0f, -3.0f},
    {"ramp up to the gap", 0.0f, -171.0f, -187.0f, -3.0f, 0.0f},
    {"near ledge", 0.0f, -187.0f, -192.0f, 0.0f, 0.0f},
    {"far path", 0.0f, -217.0f, -260.0f, 0.0f, 0.0f},
    {"doors, through the doorway", 0.0f, -260.0f, -330.0f, 0.0f, 0.0f},
};
// Across the yard's near wall, everywhere but the opening: the wall's top.
constexpr float k_NearWallZ = -10.25f;
constexpr float k_NearWallTop = 10.0f;
constexpr float k_OpeningFrom = 4.0f;
constexpr float k_OpeningTo = 10.0f;
constexpr float k_ChasmNear = -192.0f;
constexpr float k_ChasmFar = -217.0f;
// The bridge's deck once it spans the chasm.
constexpr float k_DeckHeight = -0.3f;

using LevelTour = LevelVisit;

// The world point of a wave grid cell: the grid is the square of the
// visualizer's x scale about its position, cell (0, 0) at its forward-left
// corner, columns running right and rows back, 24 to a side.
Vector3 CellPoint(const CTransform& grid, int column, int row)
{
    const float side = grid.GetWorldScale().x;
    const Vector3 centre = grid.GetWorldPosition();
    return centre + grid.GetWorldRight() * (side * (float(column) / 24.0f - 0.5f)) +
           grid.GetWorldForward() * (side * (0.5f - float(row) / 24.0f));
}
}

TEST_F(LevelTour, TheWayFromTheYardToTheDoorsIsGroundAllAlongAndTheBridgeClosesTheGap)
{
    for (const Stretch& s : k_Way)
        for (float z = s.From; z >= s.To; z -= 1.0f)
        {
            SCOPED_TRACE(std::string(s.Zone) + " at z " + std::to_string(z));
            const std::optional<Ground> ground = GroundAt(s.X, z);
            ASSERT_TRUE(ground.has_value());
            EXPECT_TRUE(ground->Environment);
            const float expected = s.HeightFrom + (s.HeightTo - s.HeightFrom) * (z - s.From) / (s.To - s.From);
            EXPECT_NEAR(expected, ground->Height, k_Tolerance);
        }
    // The opening is the only way through the near wall.
    for (float x = -9.75f; x < 10.0f; x += 0.5f)
    {
        const std::optional<Ground> across = GroundAt(x, k_NearWallZ);
        ASSERT_TRUE(across.has_value()) << "x " << x;
        const bool open = x > k_OpeningFrom && x < k_OpeningTo;
        EXPECT_NEAR(open ? 0.0f : k_NearWallTop, across->Height, k_Tolerance) << "x " << x;
    }

    // Off the middle: ground under each cell the composition spawns on, and
    // under the turret by the doors, on its ledge 3 up.
    const Handle<Entity> waves = space->GetEntity("WaveComposition");
    const Handle<CEnemyWaveComposition> composition = GameComponent<CEnemyWaveComposition>(waves, "CEnemyWaveComposition");
    const Handle<Entity> gridEntity = space->GetEntity("GameVisualizer");
    ASSERT_TRUE(composition.IsValid() && gridEntity.IsValid());
    ASSERT_TRUE(gridEntity->GetTags().HasTag(29));
    const CTransform& grid = *gridEntity->GetComponent<CTransform>();
    // The first beat's cell, by hand: a 100 square about the origin, so
    // (6, 18) lies a quarter in from the right and forward edges.
    const Vector3 first = CellPoint(grid, 6, 18);
    EXPECT_NEAR(-25.0f, first.x, 1e-3f);
    EXPECT_NEAR(-25.0f, first.z, 1e-3f);
    unsigned cells = 0;
    for (const auto& track : composition->Tracks)
        for (const auto& beat : track.Beats)
            for (const auto& spawn : beat.SpawnInstances)
            {
                const Vector3 at = CellPoint(grid, spawn.GridX, spawn.GridY);
                SCOPED_TRACE(spawn.Archetype + " on cell " + std::to_string(spawn.GridX) + ", " +
                             std::to_string(spawn.GridY));
                const std::optional<Ground> ground = GroundAt(at.x, at.z);
                ASSERT_TRUE(ground.has_value());
                EXPECT_TRUE(ground->Environment);
                EXPECT_NEAR(0.0f, ground->Height, k_Tolerance);
                ++cells;
            }
    EXPECT_GE(cells, 5u);
    const Vector3 turret = space->GetEntity("TurretLedgeGuard")->GetComponent<CTransform>()->GetWorldPosition();
    const std::optional<Ground> ledge = GroundAt(turret.x, turret.z);
    ASSERT_TRUE(ledge.has_value());
    EXPECT_TRUE(ledge->Environment);
    EXPECT_NEAR(3.0f, ledge->Height, k_Tolerance);

    // The chasm: nothing under it, however deep, until the bridge comes.
    for (float z = k_ChasmNear - 0.5f; z > k_ChasmFar + 0.5f; z -= 1.0f)
        EXPECT_FALSE(GroundAt(0.0f, z).has_value()) << "z " << z;

    // Powered, the bridge slides out from under the far path and stops across the chasm.
    const Handle<CBridge> bridge = GameComponent<CBridge>(space->GetEntity("Bridge"), "CBridge");
    ASSERT_TRUE(bridge.IsValid());
    StepWith(game, [&] { bridge->Active = true; });
    game.RunFrames(105);
    for (float z = k_ChasmNear - 0.25f; z > k_ChasmFar; z -= 1.0f)
    {
        const std::optional<Ground> deck = GroundAt(0.0f, z);
        ASSERT_TRUE(deck.has_value()) << "z " << z;
        EXPECT_NEAR(k_DeckHeight, deck->Height, k_Tolerance) << "z " << z;
    }
}

TEST_F(LevelTour, ThePlayerStandsInEveryZoneAndItsCheckpointTakesHim)
{
    struct Zone
    {
        const char* Name;
        // Where he is set down: a checkpoint's place, or a point of the zone.
        const char* Checkpoint;
        Vector3 At;
        float Floor;
    };
    const std::vector<Zone> zones{
        {"Yard", nullptr, Vector3(7.0f, 0.51f, -8.0f), 0.0f},
        {"Rocks", "CP_Rocks", Vector3(), 0.0f},
        {"Gallery", "CP_Gallery", Vector3(), -3.0f},
        {"Gap", nullptr, Vector3(0.0f, 0.51f, -189.5f), 0.0f},
        {"Doors", "CP_Doors", Vector3(), 0.0f},
    };
    // Invulnerable: the doors' sentries and turret are awake.
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    const Handle<CRigidBody> rigid = player->GetComponent<CRigidBody>();
    for (const Zone& zone : zones)
    {
        SCOPED_TRACE(zone.Name);
        Vector3 at = zone.At;
        Handle<CCheckpoint> checkpoint;
        if (zone.Checkpoint != nullptr)
        {
            const Handle<Entity> entity = space->GetEntity(zone.Checkpoint);
            ASSERT_TRUE(entity.IsValid());
            checkpoint = GameComponent<CCheckpoint>(entity, "CCheckpoint");
            at = entity->GetComponent<CTransform>()->GetWorldPosition();
            // A checkpoint stands where a player stands: half a capsule over its zone's floor.
            EXPECT_NEAR(zone.Floor + 0.51f, at.y, 1e-3f);
            EXPECT_FALSE(checkpoint->Active);
        }
        StepWith(game, [&] {
            body->SetPosition(at);
            rigid->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
        });
        // The camera follows him there; at first it is still coming down onto the yard.
        game.RunFrames(&zone == &zones.front() ? 120 : 45);
        const Vector3 stands = body->GetWorldPosition();
        EXPECT_NEAR(at.x, stands.x, 0.3f);
        EXPECT_NEAR(at.z, stands.z, 0.3f);
        EXPECT_GT(stands.y, zone.Floor + 0.2f);
        EXPECT_LT(stands.y, zone.Floor + 0.8f);
        if (checkpoint.IsValid())
        {
            EXPECT_TRUE(checkpoint->Active);
        }
        EXPECT_FALSE(game.SaveFrame(zone.Name).empty());
        // Lit ground around him and no missing-material colour.
        const FrameImage image = game.ReadFrame();
        unsigned lit = 0, magenta = 0, samples = 0;
        for (unsigned y = 0; y < image.Height; y += 4)
            for (unsigned x = 0; x < image.Width; x += 4)
            {
                const std::uint8_t* p = image.At(x, y);
                lit += image.Luminance(x, y) > 40.0 ? 1u : 0u;
                magenta += p[0] > 200 && p[2] > 200 && p[1] < 40 ? 1u : 0u;
                ++samples;
            }
        EXPECT_GT(lit, samples / 10);
        EXPECT_EQ(0u, magenta);
    }
}
