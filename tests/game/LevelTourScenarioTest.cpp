// A tour of the shipped level from the yard to the arena: rays straight down
// along the way find walkable ground at the heights the layout gives each
// zone, with nothing standing across it; the wave grid's spawn cells that the
// composition uses have ground under them; the gap is open until the bridge
// spans it. Then the player is set down in each zone in turn: he stands, the
// zone's checkpoint takes him, the floor around him reads lit and he shows in
// a read-back frame of each, which is saved. The arenas frame him from their
// combat track's node, and their doors shut once he is taken away.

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
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_ArenaDoor.h"
#include "Game/C_Bridge.h"
#include "Game/C_Checkpoint.h"
#include "Game/C_EnemyWaveComposition.h"
#include "Game/C_GameCamera.h"
#include "Game/C_GameCameraNode.h"
#include "Util/Key.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
// then down the middle (x 0): the rocks, the walk between low guards to the
// gallery, its floor, the walk on to the gap's near ledge, the chasm, the far
// path, the doors; all of it level.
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
    {"on to the gallery", 0.0f, -92.0f, -110.0f, 0.0f, 0.0f},
    {"gallery, through its gate", 0.0f, -110.0f, -171.0f, 0.0f, 0.0f},
    {"on to the gap", 0.0f, -171.0f, -187.0f, 0.0f, 0.0f},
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

namespace
{
struct ScreenBox
{
    float Left = 1e9f, Top = 1e9f, Right = -1e9f, Bottom = -1e9f;
    float Height() const { return Bottom - Top; }
};

// Where a world box falls on the screen: the span of its eight corners.
ScreenBox Projected(const Vector3& low, const Vector3& high)
{
    ScreenBox box;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 at((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
        const auto screen = GameHarness::WorldToScreen(at);
        box.Left = std::min(box.Left, screen.x);
        box.Right = std::max(box.Right, screen.x);
        box.Top = std::min(box.Top, screen.y);
        box.Bottom = std::max(box.Bottom, screen.y);
    }
    return box;
}

// Pixels inside a screen box (grown by a margin) whose brightness differs
// between two frames by more than a step: what one model adds to the picture.
struct Difference
{
    unsigned Changed = 0;
    double ShownMean = 0.0;
    double HiddenMean = 0.0;
    // The rows of the topmost and the lowest changed pixel.
    int Top = 0;
    int Bottom = -1;
    int Rows() const { return Bottom - Top + 1; }
};
Difference Compare(const FrameImage& shown, const FrameImage& hidden, const ScreenBox& box, float margin)
{
    Difference d;
    const int x0 = std::max(0, int(box.Left - margin)), x1 = std::min(int(shown.Width) - 1, int(box.Right + margin));
    const int y0 = std::max(0, int(box.Top - margin)), y1 = std::min(int(shown.Height) - 1, int(box.Bottom + margin));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const double a = shown.Luminance(unsigned(x), unsigned(y)), b = hidden.Luminance(unsigned(x), unsigned(y));
            if (std::fabs(a - b) <= 30.0)
                continue;
            if (d.Changed == 0)
                d.Top = y;
            d.Bottom = y;
            ++d.Changed;
            d.ShownMean += a;
            d.HiddenMean += b;
        }
    if (d.Changed > 0)
    {
        d.ShownMean /= d.Changed;
        d.HiddenMean /= d.Changed;
    }
    return d;
}

// The frame with a model hidden, then with it shown again (the last frame run).
FrameImage HiddenFrame(GameHarness& game, const Handle<Entity>& entity)
{
    const Handle<CModel> model = entity->GetComponent<CModel>();
    model->Visible = false;
    game.RunFrame();
    FrameImage hidden = game.ReadFrame();
    model->Visible = true;
    game.RunFrame();
    return hidden;
}

// The mean brightness of the floor around a point, as the frame shows it:
// points of a one-unit grid 2 to 5 away where a ray finds the floor at its height.
double FloorMean(const FrameImage& image, const Vector3& around, float floor, unsigned& samples)
{
    double sum = 0.0;
    samples = 0;
    for (float dx = -5.0f; dx <= 5.0f; dx += 1.0f)
        for (float dz = -5.0f; dz <= 5.0f; dz += 1.0f)
        {
            const float r = std::sqrt(dx * dx + dz * dz);
            if (r < 2.0f || r > 5.0f)
                continue;
            const std::optional<Ground> ground = GroundAt(around.x + dx, around.z + dz);
            if (!ground.has_value() || std::fabs(ground->Height - floor) > 0.1f)
                continue;
            const auto screen = GameHarness::WorldToScreen(Vector3(around.x + dx, floor, around.z + dz));
            if (screen.x < 0.0f || screen.y < 0.0f || screen.x >= float(image.Width) || screen.y >= float(image.Height))
                continue;
            sum += image.Luminance(unsigned(screen.x), unsigned(screen.y));
            ++samples;
        }
    return samples > 0 ? sum / samples : 0.0;
}

// The floor reads at this mean grey or brighter where the player fights.
constexpr double k_LitFloor = 60.0;
}

TEST_F(LevelTour, ThePlayerStandsInEveryZoneOnALitFloorAndItsCheckpointTakesHim)
{
    struct Zone
    {
        const char* Name;
        // Where he is set down: a checkpoint's place, or a point of the zone.
        const char* Checkpoint;
        Vector3 At;
        float Floor;
        // The share of the screen's height he takes at the least, where it is asked.
        float Height;
    };
    const std::vector<Zone> zones{
        {"Yard", nullptr, Vector3(2.0f, 0.51f, -5.5f), 0.0f, 1.0f / 15.0f},
        {"WaveField", nullptr, Vector3(-25.0f, 0.51f, -30.0f), 0.0f, 0.0f},
        {"Rocks", "CP_Rocks", Vector3(), 0.0f, 0.0f},
        {"Gallery", "CP_Gallery", Vector3(), 0.0f, 0.0f},
        {"Gap", nullptr, Vector3(0.0f, 0.51f, -189.5f), 0.0f, 0.0f},
        {"Doors", "CP_Doors", Vector3(), 0.0f, 0.0f},
        {"Arena", nullptr, Vector3(-8.0f, 0.51f, -415.0f), 0.0f, 0.0f},
    };
    // Invulnerable: the doors' sentries and turret are awake.
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    const Handle<CRigidBody> rigid = player->GetComponent<CRigidBody>();
    const Handle<CModel> model = player->GetComponent<CModel>();
    ASSERT_TRUE(model.IsValid() && model->GetModel().IsValid());
    const ZRV_Math::AABB bounds = model->GetModel()->GetAABB();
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
        // The camera follows him there and settles; at first it is still coming down onto the yard.
        game.RunFrames(&zone == &zones.front() ? 150 : 100);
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
        const FrameImage image = game.ReadFrame();
        // No missing-material colour.
        unsigned magenta = 0;
        for (unsigned y = 0; y < image.Height; y += 4)
            for (unsigned x = 0; x < image.Width; x += 4)
            {
                const std::uint8_t* p = image.At(x, y);
                magenta += p[0] > 200 && p[2] > 200 && p[1] < 40 ? 1u : 0u;
            }
        EXPECT_EQ(0u, magenta);
        // The floor around him is lit.
        unsigned samples = 0;
        const double floor = FloorMean(image, stands, zone.Floor, samples);
        EXPECT_GE(samples, 20u);
        EXPECT_GE(floor, k_LitFloor);

        // He shows: his model hidden for a frame takes his pixels away, and
        // those span his share of the screen's height.
        const ScreenBox box = Projected(stands + bounds.Origin - bounds.HalfExtents, stands + bounds.Origin + bounds.HalfExtents);
        const FrameImage hidden = HiddenFrame(game, player);
        const Difference him = Compare(game.ReadFrame(), hidden, box, 2.0f);
        EXPECT_GE(him.Changed, 20u);
        EXPECT_GE(float(him.Rows()), zone.Height * float(image.Height));
        std::printf("%s: floor %.1f over %u points, player %d px of %u, %u pixels of his\n", zone.Name, floor,
                    samples, him.Rows(), image.Height, him.Changed);
    }
}

// On the wave field a spider bot stands out against the lit floor: its pixels
// differ clearly from the floor they cover.
TEST_F(LevelTour, ASpiderBotStandsOutAgainstTheWaveField)
{
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    const Vector3 at(-25.0f, 0.51f, -30.0f);
    StepWith(game, [&] { body->SetPosition(at); });
    game.RunFrames(100);
    const Handle<Archetype> archetype = Resources::Get<Archetype>("SpiderBot");
    ASSERT_TRUE(archetype.IsValid());
    // Beside him, on the camera's side, asleep until he comes near.
    archetype->GetComponent<CTransform>()->SetPosition(Vector3(at.x + 2.5f, 0.5f, at.z + 2.5f));
    const UniqueId id = Space::CreateEntity(space, "StandOut", *archetype);
    game.RunFrames(3);
    const Handle<Entity> bot = space->GetEntity(id);
    ASSERT_TRUE(bot.IsValid());
    const Handle<CModel> model = bot->GetComponent<CModel>();
    ASSERT_TRUE(model.IsValid() && model->GetModel().IsValid());
    const ZRV_Math::AABB bounds = model->GetModel()->GetAABB();
    const Vector3 where = bot->GetComponent<CTransform>()->GetWorldPosition();
    const FrameImage hidden = HiddenFrame(game, bot);
    const FrameImage shown = game.ReadFrame();
    game.SaveFrame("SpiderBotOnTheWaveField");
    const Difference d = Compare(shown, hidden, Projected(where + bounds.Origin - bounds.HalfExtents, where + bounds.Origin + bounds.HalfExtents), 2.0f);
    EXPECT_GE(d.Changed, 20u);
    // The floor behind it is lit, and the bot is far from it in brightness.
    EXPECT_GE(d.HiddenMean, k_LitFloor);
    EXPECT_GE(std::fabs(d.HiddenMean - d.ShownMean), 40.0);
    std::printf("spider bot: %u pixels, %.1f on a floor of %.1f\n", d.Changed, d.ShownMean, d.HiddenMean);
}

// The retracted bridge lies under the far path: hiding it changes no pixel
// of the path's surface along the lines its kerbs run under.
TEST_F(LevelTour, TheRetractedBridgeDoesNotShowThroughTheFarPath)
{
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    StepWith(game, [&] { body->SetPosition(Vector3(0.0f, 0.51f, -222.0f)); });
    game.RunFrames(150);
    const Handle<Entity> bridge = space->GetEntity("Bridge");
    ASSERT_TRUE(bridge.IsValid());
    const Vector3 centre = bridge->GetComponent<CTransform>()->GetWorldPosition();
    const FrameImage hidden = HiddenFrame(game, bridge);
    game.SaveFrame("FarPathOverTheBridge");
    const FrameImage shown = game.ReadFrame();
    // Its kerbs run 2.7 to 3 either side of its middle, its 25 length along z.
    unsigned seen = 0, showing = 0;
    for (const float x : {-2.85f, 2.85f})
        for (float z = -12.0f; z <= 12.0f; z += 0.5f)
        {
            const auto screen = GameHarness::WorldToScreen(Vector3(centre.x + x, 0.0f, centre.z + z));
            if (screen.x < 0.0f || screen.y < 0.0f || screen.x >= float(shown.Width) || screen.y >= float(shown.Height))
                continue;
            ++seen;
            const unsigned px = unsigned(screen.x), py = unsigned(screen.y);
            showing += std::fabs(shown.Luminance(px, py) - hidden.Luminance(px, py)) > 30.0 ? 1u : 0u;
        }
    EXPECT_GE(seen, 40u);
    EXPECT_EQ(0u, showing);
}

// Where the gallery's targets float, its floor lies 1.3 below them.
TEST_F(LevelTour, TheGallerysTargetsFloatOverItsFloor)
{
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    StepWith(game, [&] { body->SetPosition(space->GetEntity("CP_Gallery")->GetComponent<CTransform>()->GetWorldPosition()); });
    game.RunFrames(30);
    unsigned targets = 0;
    for (const auto& entity : space->GetEntities())
    {
        if (entity->IsRemoved() || entity->GetName() != "GeneratedTarget")
            continue;
        const Vector3 at = entity->GetComponent<CTransform>()->GetWorldPosition();
        SCOPED_TRACE(testing::Message() << "target at " << at.x << ", " << at.z);
        EXPECT_NEAR(1.3f, at.y, 1e-4f);
        const std::optional<Ground> ground = GroundAt(at.x, at.z);
        ASSERT_TRUE(ground.has_value());
        EXPECT_TRUE(ground->Environment);
        EXPECT_NEAR(0.0f, ground->Height, k_Tolerance);
        ++targets;
    }
    EXPECT_EQ(3u, targets);
}

namespace
{
// The settings the camera shows once a tween to a node has run out, with no
// manual turn, tilt or offset on top: the node's own.
void ExpectFramedBy(const CGameCameraData& node, const CGameCamera& camera)
{
    const CGameCameraData& shown = camera.dataLastFrame;
    EXPECT_EQ(node.DistFromFocus, shown.DistFromFocus);
    EXPECT_EQ(node.AngleWithGround, shown.AngleWithGround);
    EXPECT_EQ(node.HeightOffset, shown.HeightOffset);
    EXPECT_NEAR(node.ViewDirection.Normalized().x, shown.ViewDirection.x, 1e-6f);
    EXPECT_NEAR(node.ViewDirection.Normalized().z, shown.ViewDirection.z, 1e-6f);
}

// The camera entity's distance from the point it looks at, by hand from the
// placement: the offset direction times the distance, raised by the height offset.
float CameraDistance(const CGameCamera& camera)
{
    const Vector3 at = GameHarness::GetComponent<CTransform>("Gameplay", "Camera")->GetWorldPosition();
    return (at - camera.smoothedFocus - Vector3(0.0f, camera.dataLastFrame.HeightOffset, 0.0f)).Length();
}
}

TEST_F(LevelTour, InsideEitherArenaTheCameraTakesTheNodeItsCombatTrackCarries)
{
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    const Handle<CGameCamera> camera = GameComponent<CGameCamera>(space->GetEntity("Camera"), "CGameCamera");
    ASSERT_TRUE(camera.IsValid());
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    const Handle<CRigidBody> rigid = player->GetComponent<CRigidBody>();
    auto standAt = [&](const Vector3& at) {
        StepWith(game, [&] {
            body->SetPosition(at);
            rigid->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
        });
    };

    // The level's arena: the node hangs on the track that rides with him.
    const Handle<Entity> view = space->GetEntity("ArenaCombatView");
    ASSERT_TRUE(view.IsValid());
    const Handle<CTransform> track = view->GetComponent<CTransform>()->GetParent();
    ASSERT_TRUE(track.IsValid());
    EXPECT_TRUE(track->GetOwner()->GetTags().HasTag(34));
    const Handle<CGameCameraNode> node = GameComponent<CGameCameraNode>(view, "CGameCameraNode");
    ASSERT_TRUE(node.IsValid());
    // Its area spans the arena, 50 square about (0, 0, -420): his focus in a corner is inside.
    EXPECT_GT(node->data.AreaofInfluence, Vector3(25.0f, 5.0f, 25.0f).Length());
    // Long enough for the camera, which closes 5 % of its way a frame, to come the 420 from the yard.
    standAt(Vector3(10.0f, 0.51f, -425.0f));
    game.RunFrames(160);
    ExpectFramedBy(node->data, *camera);
    EXPECT_NEAR(node->data.DistFromFocus, CameraDistance(*camera), 0.5f);
    game.SaveFrame("InTheArena");
    // Back on the approach, out of its area, the default comes back.
    standAt(Vector3(0.0f, 0.51f, -345.0f));
    game.RunFrames(60);
    ExpectFramedBy(camera->dataDefault, *camera);

    // The next arena, made from its archetype 600 below as the transition makes it.
    const Handle<Archetype> archetype = Resources::Get<Archetype>("Arena");
    ASSERT_TRUE(archetype.IsValid());
    archetype->GetComponent<CTransform>()->SetPosition(Vector3(0.0f, -600.0f, -420.0f));
    Space::CreateEntity(space, "Arena", *archetype);
    // The death plane goes below it, as the ascend at the transition's end takes it.
    const Handle<CTransform> plane = space->GetEntity("DeathPlane")->GetComponent<CTransform>();
    plane->SetPosition(plane->GetPosition() + Vector3(0.0f, -300.0f, 0.0f));
    game.RunFrame();
    Handle<CGameCameraNode> next;
    EntityTags trackTag;
    trackTag.AddTag(34);
    for (const Handle<Entity>& entity : space->GetEntitiesWithTags(trackTag))
        if (entity->GetComponent("CGameCameraNode").IsValid())
            next = GameComponent<CGameCameraNode>(entity, "CGameCameraNode");
    ASSERT_TRUE(next.IsValid()) << "the next arena's track carries no camera node";
    standAt(Vector3(-10.0f, -599.49f, -430.0f));
    game.RunFrames(160);
    ExpectFramedBy(next->data, *camera);
    EXPECT_NEAR(next->data.DistFromFocus, CameraDistance(*camera), 0.5f);
    game.SaveFrame("InTheNextArena");
}

TEST_F(LevelTour, TheArenaDoorsShutOnceThePlayerIsTakenAway)
{
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    StepWith(game, [&] { body->SetPosition(Vector3(0.0f, 0.51f, -384.0f)); });
    struct Door
    {
        Handle<CArenaDoor> door;
        Handle<CTransform> transform;
    };
    std::vector<Door> doors;
    for (const char* name : {"ArenaDoorRight", "ArenaDoorLeft"})
    {
        const Handle<Entity> entity = space->GetEntity(name);
        ASSERT_TRUE(entity.IsValid()) << name;
        doors.push_back({GameComponent<CArenaDoor>(entity, "CArenaDoor"), entity->GetComponent<CTransform>()});
        ASSERT_TRUE(doors.back().door.IsValid()) << name;
    }
    game.RunFrames(125);
    for (const Door& d : doors)
        EXPECT_LT((d.transform->GetPosition() - d.door->EndPosition).Length(), 0.1f);
    // Taken away as the descent takes him: no opener is left, and the doors shut.
    space->RemoveEntity(player->GetId());
    game.RunFrames(125);
    for (const Door& d : doors)
    {
        // Within a frame's share of the way, as after any closing.
        const float share = (d.door->EndPosition - d.door->StartPosition).Length() / (60.0f * d.door->TimeOpening);
        EXPECT_LE((d.transform->GetPosition() - d.door->StartPosition).Length(), share * 1.01f);
    }
}
