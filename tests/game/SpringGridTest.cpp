// The spring-grid visualizer in the running game: its blocks, where they
// stand, the music's start marker that lowers them and the explosions that
// push them. The yard's visualizer is unrotated at the origin with world X
// scale 100: cells 100 / 24 apart from (-50, 0, 50), columns along +x, rows
// along -z, and the grid's normal pointing down.

#include "GameExpect.h"
#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_Model.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/C_GameVisualizer.h"
#include "Game/C_VisualizerBlock.h"
#include "Game/ExplosionEvent.h"
#include "Game/StringEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameComponent;
using Vireo::Test::GameHarness;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Cell = 100.0f / 24.0f;

class SpringGridYard : public testing::Test
{
protected:
    Handle<CGameVisualizer> Load(const char* scene, const char* name = "GameVisualizer")
    {
        EXPECT_TRUE(game.IsStarted());
        EXPECT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        space = GameHarness::GetSpace("Gameplay");
        const Handle<CGameVisualizer> visualizer =
            GameComponent<CGameVisualizer>(GameHarness::GetEntity("Gameplay", name), "CGameVisualizer");
        EXPECT_TRUE(visualizer.IsValid());
        // The blocks are built when the visualizer arrives and placed once they have joined.
        game.RunFrames(3);
        return visualizer;
    }

    Handle<CTransform> Block(const CGameVisualizer& visualizer, int x, int y) const
    {
        const Handle<Entity> block = space->GetEntity(visualizer.BlockIds[y * 24 + x]);
        return block.IsValid() ? block->GetComponent<CTransform>() : Handle<CTransform>();
    }

    // Sent in a frame's probe, so the systems read it in the next frame.
    void Send(const std::function<void()>& post)
    {
        game.SetProbe([&](unsigned) { post(); });
        game.RunFrame();
        game.SetProbe(nullptr);
    }

    static void Marker(const char* text, unsigned channels = 8)
    {
        StringEvent marker;
        marker.Id = 31;
        marker.Channels = channels;
        marker.StringID = text;
        EventDispatcher::Broadcast(marker);
    }

    static void Explode(const Vector3& at, unsigned channels = 1)
    {
        ExplosionEvent explosion;
        explosion.Position = at;
        explosion.Magnitude = 30.0f;
        explosion.Radius = 8.5f;
        explosion.Channels = channels;
        EventDispatcher::Broadcast(explosion);
    }

    static bool AllStill(const CGameVisualizer& visualizer)
    {
        for (const GameVisualizerCell& cell : visualizer.GridData.Cells)
            if (cell.Velocity != 0.0f || cell.Displacement != 0.0f)
                return false;
        return true;
    }

    GameHarness game;
    Handle<Space> space;
};

TEST_F(SpringGridYard, AnArrivingVisualizerBuildsOneBlockPerCellRowByRowAndItsStateMachine)
{
    const Handle<CGameVisualizer> visualizer = Load("SpringGridYard.scene");
    const Handle<Entity> owner = GameHarness::GetEntity("Gameplay", "GameVisualizer");
    std::size_t blocks = 0;
    for (const Handle<Entity>& entity : space->GetEntities())
        if (entity->GetName() == "GridBlock")
            ++blocks;
    EXPECT_EQ(blocks, 576u);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ")");
            const Handle<Entity> block = space->GetEntity(visualizer->BlockIds[y * 24 + x]);
            ASSERT_TRUE(block.IsValid());
            const Handle<CVisualizerBlock> record = GameComponent<CVisualizerBlock>(block, "CVisualizerBlock");
            ASSERT_TRUE(record.IsValid());
            EXPECT_EQ(record->Column, x);
            EXPECT_EQ(record->Row, y);
            EXPECT_TRUE(record->VisualizerId == owner->GetId());
            EXPECT_FALSE(block->GetComponent<CTransform>()->GetParent().IsValid());
            const Handle<CModel> model = block->GetComponent<CModel>();
            ASSERT_TRUE(model.IsValid());
            EXPECT_EQ(model->GetModel()->GetResourceName(), "default_cube");
            ASSERT_TRUE(model->GetMaterial("initialShadingGroup2").IsValid());
            EXPECT_EQ(model->GetMaterial("initialShadingGroup2")->GetResourceName(), "VisualizerCube");
            EXPECT_TRUE(model->Deformable);
        }
    const StateMachine* machine = owner->GetComponent<CStateMachineManager>()->GetStateMachine(0);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetState(), 0u);
}

TEST_F(SpringGridYard, BlocksHangFiveHundredPlusHalfTheirHeightBelowTheirCellsAndGrowOnceTheTweenIsOver)
{
    const Handle<CGameVisualizer> visualizer = Load("SpringGridYard.scene");
    struct Case
    {
        int x, y;
    };
    for (const Case& c : {Case{0, 0}, Case{23, 0}, Case{5, 7}, Case{0, 23}})
    {
        SCOPED_TRACE(testing::Message() << "cell (" << c.x << ", " << c.y << ")");
        // Height 50 x 10 below the cell, and half the template's Y scale of 100.
        const Handle<CTransform> block = Block(*visualizer, c.x, c.y);
        ExpectNear(block->GetWorldPosition(), Vector3(-50.0f + c.x * k_Cell, -550.0f, 50.0f - c.y * k_Cell), 1e-3f);
        ExpectNear(block->GetWorldScale(), Vector3(20.0f, 100.0f, 20.0f));
    }
    // The cells' first tween lasts 3 s; until then the Y scale holds.
    game.RunFrames(150);
    EXPECT_EQ(Block(*visualizer, 9, 9)->GetWorldScale().y, 100.0f);
    // Then it closes on 200 by 4/60 of the gap a frame: some 60 frames on, within 2.
    game.RunFrames(90);
    const Handle<CTransform> block = Block(*visualizer, 9, 9);
    EXPECT_GT(block->GetWorldScale().y, 197.0f);
    EXPECT_LT(block->GetWorldScale().y, 200.0f);
    EXPECT_NEAR(block->GetWorldPosition().y, -500.0f - block->GetWorldScale().y * 0.5f, 1e-3f);
}

TEST_F(SpringGridYard, OnlyTheExactStartMarkerOnTheMusicChannelLowersTheCells)
{
    const Handle<CGameVisualizer> visualizer = Load("SpringGridYard.scene");
    Send([] {
        Marker("Visualizer_Init ");
        Marker("Visualizer_Ini");
        Marker("visualizer_init");
        Marker("");
        Marker("Visualizer_Init", 1);
        // A MIDI note numbered 31 on the music's channel is no marker.
        ArenaMidiEvent note;
        note.Id = 31;
        note.Channels = 8;
        EventDispatcher::Broadcast(note);
    });
    game.RunFrames(2);
    for (const GameVisualizerCell& cell : visualizer->GridData.Cells)
        ASSERT_EQ(cell.TargetHeight, 50.0f);

    Send([] { Marker("Visualizer_Init"); });
    game.RunFrame();
    for (const GameVisualizerCell& cell : visualizer->GridData.Cells)
    {
        ASSERT_EQ(cell.TargetHeight, 0.0f);
        ASSERT_LE(cell.TweenDelay, 1.5f);
    }
    // All cells are down 2 s after the marker was read (give or take a frame),
    // and every block's top lies in the grid's plane.
    game.RunFrames(121);
    for (const GameVisualizerCell& cell : visualizer->GridData.Cells)
        ASSERT_EQ(cell.Height, 0.0f);
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 24; x += 7)
        {
            const Handle<CTransform> block = Block(*visualizer, x, y);
            EXPECT_NEAR(block->GetWorldPosition().y + block->GetWorldScale().y * 0.5f, 0.0f, 1e-3f);
        }
}

TEST_F(SpringGridYard, TwoVisualizersKeepTheirOwnBlocksAndBothHearTheMarker)
{
    const Handle<CGameVisualizer> first = Load("SpringGridPair.scene", "GameVisualizerA");
    const Handle<CGameVisualizer> second =
        GameComponent<CGameVisualizer>(GameHarness::GetEntity("Gameplay", "GameVisualizerB"), "CGameVisualizer");
    ASSERT_TRUE(second.IsValid());
    std::size_t blocks = 0;
    for (const Handle<Entity>& entity : space->GetEntities())
        if (entity->GetName() == "GridBlock")
            ++blocks;
    EXPECT_EQ(blocks, 1152u);

    // The second is a child of the stage at (300, 20, 0) scaled (1, 2, 1), with
    // its own X scale 50: cell (0, 0) at (275, 20, 25); its blocks are the
    // stage's children too, 100 x 2 high.
    const Handle<CTransform> stage = GameHarness::GetComponent<CTransform>("Gameplay", "Stage");
    const Handle<CTransform> ownBlock = Block(*second, 0, 0);
    ASSERT_TRUE(ownBlock->GetParent().IsValid());
    EXPECT_EQ(ownBlock->GetParent().Get(), stage.Get());
    EXPECT_EQ(Block(*second, 23, 23)->GetParent().Get(), stage.Get());
    ExpectNear(ownBlock->GetWorldPosition(), Vector3(275.0f, 20.0f - 500.0f - 100.0f, 25.0f), 1e-3f);
    ExpectNear(ownBlock->GetWorldScale(), Vector3(20.0f, 200.0f, 20.0f), 1e-4f);
    EXPECT_FALSE(Block(*first, 0, 0)->GetParent().IsValid());
    ExpectNear(Block(*first, 0, 0)->GetWorldPosition(), Vector3(-50.0f, -550.0f, 50.0f), 1e-3f);

    Send([] { Marker("Visualizer_Init"); });
    game.RunFrame();
    EXPECT_EQ(first->GridData.GetCell(3, 3).TargetHeight, 0.0f);
    EXPECT_EQ(second->GridData.GetCell(3, 3).TargetHeight, 0.0f);
}

TEST_F(SpringGridYard, AnExplosionOverTheGridPushesTheCellsAroundTheCellBelowIt)
{
    const Handle<CGameVisualizer> visualizer = Load("SpringGridYard.scene");
    // On the edges, beyond them, on the wrong channel or as a MIDI note numbered 14: no push.
    Send([] {
        Explode(Vector3(-50.0f, 0.0f, 50.0f));
        Explode(Vector3(-50.0f, 0.0f, 0.0f));
        Explode(Vector3(50.0f, 0.0f, -50.0f));
        Explode(Vector3(10.0f, 0.0f, 50.0f));
        Explode(Vector3(10.0f, 0.0f, -50.0f));
        Explode(Vector3(80.0f, 0.0f, 0.0f));
        Explode(Vector3(0.0f, 7.0f, 0.0f), 2);
        ArenaMidiEvent note;
        note.Id = 14;
        note.Channels = 1;
        EventDispatcher::Broadcast(note);
    });
    game.RunFrames(2);
    EXPECT_TRUE(AllStill(*visualizer));

    // (0, 7, 0) lies over cell (12, 12); the height does not matter. The push
    // of 300 over 8.5 falls off as 1 - d^2 / 8.5^2, the same for every later step.
    Send([] { Explode(Vector3(0.0f, 7.0f, 0.0f)); });
    game.RunFrames(3);
    const GameVisualizerGrid& grid = visualizer->GridData;
    const float centre = grid.GetCell(12, 12).Velocity;
    ASSERT_NE(centre, 0.0f);
    const float oneCell = 1.0f - k_Cell * k_Cell / 72.25f;
    const float twoCells = 1.0f - 4.0f * k_Cell * k_Cell / 72.25f;
    EXPECT_NEAR(grid.GetCell(13, 12).Velocity / centre, oneCell, 1e-4f);
    EXPECT_NEAR(grid.GetCell(12, 11).Velocity / centre, oneCell, 1e-4f);
    EXPECT_NEAR(grid.GetCell(12, 14).Velocity / centre, twoCells, 1e-4f);
    EXPECT_EQ(grid.GetCell(14, 13).Velocity, 0.0f);
    EXPECT_EQ(grid.GetCell(0, 0).Velocity, 0.0f);
    // A push down the normal takes the block below its resting -550.
    ASSERT_GT(grid.GetCell(12, 12).Displacement, 0.0f);
    EXPECT_LT(Block(*visualizer, 12, 12)->GetWorldPosition().y, -550.0f);
    EXPECT_NEAR(Block(*visualizer, 0, 0)->GetWorldPosition().y, -550.0f, 1e-3f);

    // A tenth of a unit inside the first corner's edges is cell (0, 0).
    Send([] { Explode(Vector3(-49.9f, 3.0f, 49.9f)); });
    game.RunFrame();
    EXPECT_NE(grid.GetCell(0, 0).Velocity, 0.0f);
}

TEST_F(SpringGridYard, DebugDrawOutlinesTheSquare)
{
    const Handle<CGameVisualizer> visualizer = Load("SpringGridYard.scene");
    visualizer->DebugDraw = true;
    game.RunFrame();
    bool found = false;
    const auto& lines = game.GetDebugLines();
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    {
        const Vector3& from = lines[i].Position;
        const Vector3& to = lines[i + 1].Position;
        if (std::fabs(from.x + 50.0f) < 1e-3f && std::fabs(from.z - 50.0f) < 1e-3f && std::fabs(to.x - 50.0f) < 1e-3f &&
            std::fabs(to.z - 50.0f) < 1e-3f)
            found = true;
    }
    EXPECT_TRUE(found);
}
TEST_F(SpringGridYard, AnArenaCompletedOnTheMusicChannelRaisesTheCellsAgainButNotOnTheArenasOwn)
{
    const Handle<CGameVisualizer> visualizer = Load("SpringGridYard.scene");
    Send([] { Marker("Visualizer_Init"); });
    game.RunFrames(130);
    ASSERT_EQ(visualizer->GridData.GetCell(4, 4).Height, 0.0f);

    // The arena controller's own broadcast (channel 1) leaves the cells down.
    const auto complete = [](unsigned channels) {
        Event record;
        record.Id = 21;
        record.Channels = channels;
        EventDispatcher::Broadcast(record);
    };
    Send([&] { complete(1); });
    game.RunFrame();
    EXPECT_EQ(visualizer->GridData.GetCell(4, 4).TargetHeight, 0.0f);
    // On the music's channel every cell heads back to 50, all arriving 12.696 s on.
    Send([&] { complete(8); });
    game.RunFrame();
    for (const GameVisualizerCell& cell : visualizer->GridData.Cells)
    {
        ASSERT_EQ(cell.TargetHeight, 50.0f);
        ASSERT_LE(cell.TweenDelay, 3.0f);
        ASSERT_NEAR(cell.TweenDelay + cell.TweenDuration, 12.696f, 1e-4f);
    }
}
}
