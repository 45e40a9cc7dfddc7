// The note-grid visualizer in the running game: its cubes, the flat and
// cylindrical mappings, the notes it takes from its emitter, its debug keys
// and how it follows the player and the transition orb. The yard's
// visualizer is stored half a turn about Y, which the turn every entering
// visualizer is given brings back to none: its square is the unrotated one,
// corners (-50, 0, 50) to (50, 0, -50).

#include "GameExpect.h"
#include "GameHarness.h"

#include "Audio/AudioCommand.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Audio/Core_EmitterTrigger.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_Visualizer.h"
#include "Game/C_VisualizerBlock.h"
#include "Util/Key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameComponent;
using Vireo::Test::GameHarness;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Side = 100.0f;
constexpr float k_Cell = k_Side / 24.0f;

class VisualizerYard : public testing::Test
{
protected:
    void Load(const char* scene, const char* name = "Visualizer")
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        visualizerEntity = GameHarness::GetEntity("Gameplay", name);
        visualizer = GameComponent<CVisualizer>(visualizerEntity, "CVisualizer");
        ASSERT_TRUE(visualizer.IsValid());
        // The cubes are built when the visualizer arrives and join the systems a frame later.
        game.RunFrames(2);
    }

    Handle<Entity> Cube(int column, int row) const
    {
        return space->GetEntity(visualizer->BlockIds[row * 24 + column]);
    }
    Handle<CTransform> CubeTransform(int column, int row) const
    {
        const Handle<Entity> cube = Cube(column, row);
        return cube.IsValid() ? cube->GetComponent<CTransform>() : Handle<CTransform>();
    }
    bool Hidden(int row) const
    {
        const Vector3 scale = CubeTransform(5, row)->GetScale();
        return scale.x == 0.0f && scale.y == 0.0f && scale.z == 0.0f;
    }

    // The emitter's notifications of the next frame: the frame's start comes
    // after the sound system handed over the previous ones.
    void SendTriggers(std::vector<EmitterTrigger> triggers)
    {
        game.SetBeforeFrame([this, triggers](unsigned) {
            visualizerEntity->GetComponent<CSoundEmitter>()->Triggers = triggers;
        });
        game.RunFrame();
        game.SetBeforeFrame(nullptr);
    }

    static EmitterTrigger Note(unsigned char pitch, bool on, unsigned char channel = 3)
    {
        EmitterTrigger trigger;
        trigger.CallbackType = 0x10000;
        trigger.Midi.SetChannel(channel);
        trigger.Midi.SetNote(pitch, on ? 100 : 0, on);
        return trigger;
    }

    std::size_t NotesIn(int side, int lane) const { return visualizer->GridData.Sides[side].Lanes[lane].size(); }

    GameHarness game;
    Handle<Space> space;
    Handle<Entity> visualizerEntity;
    Handle<CVisualizer> visualizer;
};

TEST_F(VisualizerYard, AnArrivingVisualizerBuildsOneCubePerCellRowByRowWithTheCubeModelAndMaterial)
{
    Load("VisualizerYard.scene");
    std::size_t cubes = 0;
    for (const Handle<Entity>& entity : space->GetEntities())
        if (entity->GetName() == "GridBlock")
            ++cubes;
    EXPECT_EQ(cubes, 576u);

    std::set<std::string> ids;
    for (int row = 0; row < 24; ++row)
        for (int column = 0; column < 24; ++column)
        {
            SCOPED_TRACE(testing::Message() << "cell (" << column << ", " << row << ")");
            const Handle<Entity> cube = Cube(column, row);
            ASSERT_TRUE(cube.IsValid());
            EXPECT_EQ(cube->GetName(), "GridBlock");
            ids.insert(cube->GetId().AsString());
            const Handle<CVisualizerBlock> block = GameComponent<CVisualizerBlock>(cube, "CVisualizerBlock");
            ASSERT_TRUE(block.IsValid());
            EXPECT_EQ(block->Column, column);
            EXPECT_EQ(block->Row, row);
            EXPECT_TRUE(block->VisualizerId == visualizerEntity->GetId());
            const Handle<CModel> model = cube->GetComponent<CModel>();
            ASSERT_TRUE(model.IsValid());
            ASSERT_TRUE(model->GetModel().IsValid());
            EXPECT_EQ(model->GetModel()->GetResourceName(), "default_cube");
            const Handle<Material> material = model->GetMaterial("initialShadingGroup2");
            ASSERT_TRUE(material.IsValid());
            EXPECT_EQ(material->GetResourceName(), "VisualizerCube");
            EXPECT_TRUE(model->Deformable);
        }
    EXPECT_EQ(ids.size(), 576u);
}

TEST_F(VisualizerYard, FlatCubesSettleOnTheirCellsAndALitCellPushesItsCubeDownByTheHeightShare)
{
    Load("VisualizerYard.scene");
    // Cell (5, 7) held at 1 after every frame: the next frame's fade leaves
    // 0.95, and the cube stands 10 x 0.95 x 0.95 = 9.025 out of the plane.
    game.SetProbe([this](unsigned) { visualizer->GridData.Cells[7 * 24 + 5] = 1.0f; });
    game.RunFrames(150);
    game.SetProbe(nullptr);

    struct Case
    {
        int column, row;
        Vector3 expected;
    };
    const Case cases[] = {
        {0, 0, {-50.0f, 0.0f, 50.0f}},
        {23, 0, {-50.0f + 23.0f * k_Cell, 0.0f, 50.0f}},
        {0, 23, {-50.0f, 0.0f, 50.0f - 23.0f * k_Cell}},
        {5, 7, {-50.0f + 5.0f * k_Cell, -9.025f, 50.0f - 7.0f * k_Cell}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cube (" << c.column << ", " << c.row << ")");
        const Handle<CTransform> cube = CubeTransform(c.column, c.row);
        // A tenth of the way a frame leaves the last few hundredths to a crawl.
        ExpectNear(cube->GetPosition(), c.expected, 0.05f);
        const ZRV_Math::Quaternion& rotation = cube->GetRotation();
        EXPECT_FLOAT_EQ(rotation.w, 1.0f);
    }
    // The scale blends by a sixtieth a frame from the template's (1, 1, 1)
    // toward (20, 200, 20): 1 + 19 (1 - (59/60)^150) = 18.46 in x.
    const Vector3 scale = CubeTransform(3, 3)->GetScale();
    EXPECT_NEAR(scale.x, 18.46f, 0.2f);
    EXPECT_NEAR(scale.y, 1.0f + 199.0f * 0.9195f, 2.0f);
}

TEST_F(VisualizerYard, TheCylinderScrollsTheRowsByATwentiethOfTheGridPerSecondAndHidesThoseOutsideItsBand)
{
    Load("VisualizerYard.scene");
    visualizer->RequestedMappingMode = 0;
    // Frame k of the cylinder has scrolled k / 60 x 0.05 of the grid; a row
    // r shows while r / 24 + scroll, wrapped, lies within 0.1..0.9.
    struct Case
    {
        unsigned frames;
        std::vector<int> hidden;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {15, {0, 2, 22, 23}, {3, 12, 21}},    // scroll 0.0125
        {60, {1, 21, 23}, {2, 20}},           // scroll 0.05; row 23 has wrapped to 0.008
        {180, {19}, {0, 1, 17, 23}},         // scroll 0.15; row 23 is back at 0.108
    };
    unsigned run = 0;
    for (const Case& c : cases)
    {
        game.RunFrames(c.frames - run);
        run = c.frames;
        EXPECT_EQ(visualizer->MappingMode, 0);
        for (int row : c.hidden)
            EXPECT_TRUE(Hidden(row)) << "row " << row << " after " << c.frames << " frames";
        for (int row : c.shown)
            EXPECT_FALSE(Hidden(row)) << "row " << row << " after " << c.frames << " frames";
    }

    // Back to flat: the scroll is gone and every row shows again.
    visualizer->RequestedMappingMode = 1;
    game.RunFrames(2);
    for (int row : {0, 1, 19, 23})
        EXPECT_FALSE(Hidden(row)) << "row " << row;
}

TEST_F(VisualizerYard, NotesOfAnyChannelEnterTheirLanesWhileTheVisualizerIsAlive)
{
    Load("VisualizerYard.scene");
    SendTriggers({Note(95, true, 0), Note(30, true, 9), Note(96, true), Note(127, true)});
    EXPECT_EQ(NotesIn(3, 23), 1u);
    EXPECT_EQ(NotesIn(1, 6), 1u);
    std::size_t all = 0;
    for (int side = 0; side < 4; ++side)
        for (int lane = 0; lane < 24; ++lane)
            all += NotesIn(side, lane);
    EXPECT_EQ(all, 2u);

    // A note-off lets go of the note; a controller message is no note.
    EmitterTrigger controller;
    controller.CallbackType = 0x10000;
    controller.Midi.SetAutomation(1, 64);
    SendTriggers({Note(95, false), controller});
    ASSERT_EQ(NotesIn(3, 23), 1u);
    EXPECT_FALSE(visualizer->GridData.Sides[3].Lanes[23].front().Held);
    EXPECT_TRUE(visualizer->GridData.Sides[1].Lanes[6].front().Held);

    // A marker is no MIDI message, even with a note inside.
    EmitterTrigger marker = Note(40, true);
    marker.CallbackType = 4;
    SendTriggers({marker});
    EXPECT_EQ(NotesIn(1, 16), 0u);
}

TEST_F(VisualizerYard, ADeadVisualizerTakesNoNotesAndLaysItsCubesFlatWhateverMappingIsAsked)
{
    Load("VisualizerYard.scene");
    visualizer->Alive = false;
    visualizer->RequestedMappingMode = 2;
    SendTriggers({Note(30, true)});
    EXPECT_EQ(NotesIn(1, 6), 0u);
    EXPECT_EQ(visualizer->MappingMode, 1);
    game.RunFrames(100);
    EXPECT_EQ(visualizer->MappingMode, 1);
    ExpectNear(CubeTransform(0, 0)->GetPosition(), Vector3(-50.0f, 0.0f, 50.0f), 0.05f);
    EXPECT_FLOAT_EQ(CubeTransform(9, 9)->GetRotation().w, 1.0f);
}

TEST_F(VisualizerYard, ShiftWithRTAndYAsksForTheCylinderTheSphereAndTheFlatMappingForTheNextFrame)
{
    Load("VisualizerYard.scene");
    auto& input = game.GetInput();
    const unsigned start = game.GetFrame() + 1;
    input.TapKey(start, key_T);  // without Shift: nothing
    input.PressKey(start + 2, key_LeftShift);
    input.TapKey(start + 3, key_T);
    input.TapKey(start + 6, key_Y);
    input.TapKey(start + 9, key_R);
    input.ReleaseKey(start + 12, key_LeftShift);

    struct Step
    {
        unsigned frame;
        int requested;
        int inForce;
    };
    const Step steps[] = {
        {start, 1, 1},     {start + 3, 2, 1}, {start + 4, 2, 2}, {start + 6, 1, 2},
        {start + 7, 1, 1}, {start + 9, 0, 1}, {start + 10, 0, 0},
    };
    for (const Step& step : steps)
    {
        while (game.GetFrame() < step.frame)
            game.RunFrame();
        EXPECT_EQ(visualizer->RequestedMappingMode, step.requested) << "frame " << step.frame;
        EXPECT_EQ(visualizer->MappingMode, step.inForce) << "frame " << step.frame;
    }
}

TEST_F(VisualizerYard, BackspaceSetsTheNoteStateEachTimeAndPostsTheFourNoteSoundsInTurn)
{
    Load("VisualizerYard.scene");
    game.GetSound().Clear();
    auto& input = game.GetInput();
    const unsigned start = game.GetFrame() + 1;
    for (unsigned press = 0; press < 5; ++press)
        input.TapKey(start + 3 * press, key_Backspace);
    game.RunFrames(16);

    std::vector<std::uint32_t> posted;
    for (const auto& post : game.GetSound().GetPosts())
        if (post.Call.EventId >= 0x690A6D99u && post.Call.EventId <= 0x690A6D9Cu)
            posted.push_back(post.Call.EventId);
    EXPECT_EQ(posted, (std::vector<std::uint32_t>{0x690A6D99u, 0x690A6D9Au, 0x690A6D9Bu, 0x690A6D9Cu}));
    unsigned states = 0;
    for (const auto& command : game.GetSound().GetCommands(AudioCommand::ack_SetState))
        if (command.Call.EventId == 0xD55FED1Au && command.Call.Value == 0xB48A4391u)
            ++states;
    EXPECT_EQ(states, 5u);
}

TEST_F(VisualizerYard, WithTwoVisualizersEachPressOfBackspaceCountsTwice)
{
    Load("VisualizerPair.scene", "VisualizerA");
    game.GetSound().Clear();
    game.GetInput().TapKey(game.GetFrame() + 1, key_Backspace);
    game.GetInput().TapKey(game.GetFrame() + 4, key_Backspace);
    game.GetInput().TapKey(game.GetFrame() + 7, key_Backspace);
    game.RunFrames(9);
    std::vector<std::uint32_t> posted;
    for (const auto& post : game.GetSound().GetPosts())
        if (post.Call.EventId >= 0x690A6D99u && post.Call.EventId <= 0x690A6D9Cu)
            posted.push_back(post.Call.EventId);
    // Two presses post all four between the two visualizers; the third, nothing.
    EXPECT_EQ(posted.size(), 4u);
    EXPECT_EQ(game.GetSound().GetCommands(AudioCommand::ack_SetState).size(), 6u);
}

TEST_F(VisualizerYard, TheVisualizerRidesWithTheTransitionOrbAtTheHeightBelowItFirstMeasured)
{
    Load("VisualizerOrb.scene");
    const Handle<Archetype> orbArchetype = Resources::Get<Archetype>("VisualizerOrb");
    ASSERT_TRUE(orbArchetype.IsValid());
    const Handle<Entity> orb = space->GetEntity(Space::CreateEntity(space, "TransitionOrb", *orbArchetype));
    ASSERT_TRUE(orb.IsValid());
    game.RunFrames(2);
    const Handle<CTransform> transform = visualizerEntity->GetComponent<CTransform>();
    EXPECT_FLOAT_EQ(transform->GetPosition().y, -50.0f);

    // The orb rises in one frame's probe; the visualizer follows in the next frame.
    game.SetProbe([&](unsigned) { orb->GetComponent<CTransform>()->SetPosition(3.0f, 10.0f, -4.0f); });
    game.RunFrame();
    game.SetProbe(nullptr);
    game.RunFrame();
    EXPECT_FLOAT_EQ(transform->GetPosition().y, -40.0f);
    EXPECT_FLOAT_EQ(transform->GetPosition().x, 0.0f);
}

TEST_F(VisualizerYard, TheVisualizerClosesOnItsHeightBelowThePlayerByTheFrameTimeAndArrivesAfterALongFrame)
{
    Load("VisualizerFollow.scene");
    const Handle<CTransform> transform = visualizerEntity->GetComponent<CTransform>();
    transform->SetPosition(0.0f, 0.0f, 0.0f);
    game.RunFrame();
    // A sixtieth of the way to 200 below the player at y 0.
    EXPECT_NEAR(transform->GetWorldPosition().y, -200.0f / 60.0f, 1e-3f);
    game.SetFrameTime(2.0);
    game.RunFrame();
    EXPECT_FLOAT_EQ(transform->GetWorldPosition().y, -200.0f);
    game.RunFrame();
    EXPECT_FLOAT_EQ(transform->GetWorldPosition().y, -200.0f);
}
TEST_F(VisualizerYard, TheSphereSpreadsTheCubesFiftyRadiiFromTheVisualizerFacingOutward)
{
    Load("VisualizerYard.scene");
    visualizer->RequestedMappingMode = 2;
    game.RunFrames(150);
    // Row 12 is the sphere's equator (v = 0.5): 50 x Radius 100 out, level with
    // the visualizer; column 6 is a quarter of the way round from +x to +z.
    // The wobble and the clock's drift stay below a few units at that distance.
    for (int column : {0, 6, 17})
    {
        SCOPED_TRACE(testing::Message() << "column " << column);
        const Handle<CTransform> cube = CubeTransform(column, 12);
        const Vector3 at = cube->GetPosition();
        EXPECT_NEAR(at.Length(), 5000.0f, 5.0f);
        EXPECT_NEAR(at.y, 0.0f, 1.0f);
        const Vector3 outward = at.Normalized();
        const Vector3 forward = cube->GetForward();
        EXPECT_GT(forward.Dot(outward), 0.999f);
    }
    EXPECT_NEAR(CubeTransform(6, 12)->GetPosition().z, 5000.0f, 50.0f);
    // The poles (row 0) shrink to nothing: 20 x (1 - |cos 0|).
    EXPECT_LT(CubeTransform(3, 0)->GetScale().x, 20.0f * std::pow(59.0f / 60.0f, 150.0f) + 0.01f);
    EXPECT_NEAR(CubeTransform(0, 0)->GetPosition().y, 5000.0f, 5.0f);
}

TEST_F(VisualizerYard, DebugDrawOutlinesTheSquareAndDrawsEachNote)
{
    Load("VisualizerYard.scene");
    visualizer->DebugDraw = true;
    SendTriggers({Note(0, true), Note(50, true)});
    const auto& lines = game.GetDebugLines();
    // Four edges and two notes.
    ASSERT_EQ(lines.size(), 12u);
    ExpectNear(lines[0].Position, Vector3(-50.0f, 0.0f, 50.0f), 1e-3f);
    ExpectNear(lines[1].Position, Vector3(50.0f, 0.0f, 50.0f), 1e-3f);
    // The held note of pitch 0 runs from lane 0's start toward +x.
    ExpectNear(lines[9].Position, Vector3(-50.0f, 0.0f, 50.0f), 1e-3f);
    EXPECT_GT(lines[8].Position.x, -50.0f);
}
}
