/*
 * Moves and scales the blocks of each visualizer so that they show the state of its spring grid. A
 * visualizer gets its blocks on entry; each frame then lays the grid out from the transform,
 * places the blocks that carry the visualizer's id, and last reads the music events. The springs
 * advance apart from this, in the fixed step, and both paths meet in the visualizer's GridData.
 */
#include "Game/S_GameVisualizer.h"

#include <algorithm>
#include <string>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/EventAs.h"
#include "Game/StringEvent.h"
#include "Game/VisualizerBlocks.h"
#include "Util/Frametime.h"

using Vireo::SGameVisualizer;

VIREO_REGISTER_TYPE(SGameVisualizer, "SGameVisualizer")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_GameVisualizer", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;

constexpr unsigned k_MusicChannel = 8;
constexpr unsigned k_MarkerEvent = 31;
constexpr unsigned k_ArenaCompleteEvent = 21;
constexpr const char* k_InitMarker = "Visualizer_Init";
// Blocks grow toward BlockYScale at this rate per second once their cell has settled.
constexpr float k_GrowthRate = 4.0f;

// Lowers the cells on the music's start marker; raises them again when an arena is complete.
void HandleMusicEvents(const Handle<Space>& space, GameVisualizerGrid& grid)
{
    // Runs once for each visualizer, so one event starts the tween on every grid updated in the
    // space.
    for (const Event* record : EventDispatcher::GetEvents(space->GetName(), k_MusicChannel))
    {
        if (record->Id == k_MarkerEvent)
        {
            const StringEvent* marker = EventAs<StringEvent>(record);
            if (marker != nullptr && marker->StringID == k_InitMarker)
                grid.StartHeightTween(0.0f, 1.5f, 2.0f);
        }
        else if (record->Id == k_ArenaCompleteEvent && IsPlainEvent(record))
        {
            grid.StartHeightTween(50.0f, 3.0f, 12.696f);
        }
    }
}
}

SGameVisualizer::SGameVisualizer()
{
    PrepareBlockTemplate(BlockTemplate);
    // Starting height of the template; UpdateSpace later eases a block's Y scale from its current
    // value toward BlockYScale.
    BlockTemplate.GetComponent<CTransform>()->SetScale(1.0f, 100.0f, 1.0f);
}

void SGameVisualizer::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                 Handle<CTransform>& transform, Handle<CGameVisualizer>& visualizer,
                                 Handle<CStateMachineManager>& machines)
{
    machines->CreateStateMachine(0, 0);
    BuildBlocks(BlockTemplate, space, id, *transform, visualizer->BlockIds);
}

void SGameVisualizer::UpdateSpace(Handle<Space> space, Visualizers::Range visualizers, Blocks::Range blocks)
{
    const float dt = Frametime::GetDeltaTimeF();
    // A long frame reaches the Y scale rather than overshooting it.
    const float growth = std::clamp(dt * k_GrowthRate, 0.0f, 1.0f);
    for (const auto entry : visualizers)
    {
        const CTransform& transform = *entry.Get<CTransform>();
        CGameVisualizer& visualizer = *entry.Get<CGameVisualizer>();
        GameVisualizerGrid& grid = visualizer.GridData;
        // Must come before the blocks are placed, since the axes and cell positions read below
        // belong to the geometry laid out here.
        grid.UpdateGeometry(transform.GetWorldPosition(), transform.GetWorldScale(), transform.GetWorldForward(),
                            transform.GetWorldRight(), dt);
        if (visualizer.DebugDraw)
            grid.DrawOutline();

        // The grid's normal: the visualizer's world down.
        const Vector3 normal = grid.RowAxis.Cross(grid.ColumnAxis).Normalized();
        // The range holds the blocks of all visualizers, so each one filters it by id: two
        // visualizers with 576 blocks each make 2304 checks a frame.
        for (const auto cube : blocks)
        {
            CVisualizerBlock& block = *cube.Get<CVisualizerBlock>();
            if (!(block.VisualizerId == entry.GetId()))
                continue;
            CTransform& blockTransform = *cube.Get<CTransform>();
            const Vector3 cell = grid.GetCellPosition(Vector2(float(block.Column), float(block.Row)));
            // A cell height of 2 with a BlockHeightScale of 3 and a HeightOffset of 1 gives 2 * 3
            // - 1 = 5 units along the normal.
            const float depth =
                grid.GetCellHeight(block.Column, block.Row) * visualizer.BlockHeightScale - block.HeightOffset;
            const Vector3 point = cell + normal * depth;

            // X and Z are set outright, while Y starts from the block's current scale because it
            // is eased over many frames.
            Vector3 scale(visualizer.BlockXZScale, blockTransform.GetWorldScale().y, visualizer.BlockXZScale);
            // While a cell's tween runs its block keeps its Y scale.
            const bool onGrid = GameVisualizerGrid::IsOnGrid(block.Column, block.Row);
            // The onGrid test comes first so that GetCell is not asked for a cell outside the
            // grid; a block off the grid has no tween to wait for and keeps growing.
            if (!onGrid || grid.GetCell(block.Column, block.Row).TweenElapsed >=
                               grid.GetCell(block.Column, block.Row).TweenDuration)
                scale.y += (visualizer.BlockYScale - scale.y) * growth;

            // The block's top lies on the point: half its height below, in world Y.
            blockTransform.SetWorldPosition(point - Vector3(0.0f, scale.y * 0.5f, 0.0f));
            // Uses the same scale.y as the position above, which keeps the top on the point while
            // the block grows.
            blockTransform.SetWorldScale(scale);
        }

        // The blocks are already placed, so a tween started here shows from the next update on.
        HandleMusicEvents(space, grid);
    }
}

// Steps the springs by the fixed time step, independent of the frame rate. Blocks are not moved
// here: when several steps fall between two frames, only the last result is seen.
void SGameVisualizer::FixedUpdateSpace(Handle<Space>, Visualizers::Range visualizers, Blocks::Range)
{
    const float dt = Frametime::GetFixedDeltaTimeF();
    for (const auto entry : visualizers)
        entry.Get<CGameVisualizer>()->GridData.Step(dt);
}

Handle<Class> SGameVisualizer::GetType() const
{
    return GetStaticType<SGameVisualizer>();
}
}
