#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_GameVisualizer.h"
#include "Game/C_VisualizerBlock.h"

namespace Vireo
{
// Runs the spring-grid visualizers: builds 576 "GridBlock" blocks for each
// one that enters, lays its grid into its transform, stands every block on its
// cell at the cell's height, lowers the cells on the music's
// "Visualizer_Init" marker and steps the springs every fixed step.
class SGameVisualizer
    : public ISystem<100, EntityComponentTuple<CTransform, CGameVisualizer, CStateMachineManager>,
                     EntityComponentTuple<CTransform, CVisualizerBlock, CModel>>
{
public:
    using Visualizers = EntityComponentTuple<CTransform, CGameVisualizer, CStateMachineManager>;
    using Blocks = EntityComponentTuple<CTransform, CVisualizerBlock, CModel>;

    // Builds the template every block is copied from.
    SGameVisualizer();

    using Blocks::TupleAdded;
    // Builds the visualizer's blocks.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CGameVisualizer>& visualizer, Handle<CStateMachineManager>& machines) override;
    void UpdateSpace(Handle<Space> space, Visualizers::Range visualizers, Blocks::Range blocks) override;
    void FixedUpdateSpace(Handle<Space> space, Visualizers::Range visualizers, Blocks::Range blocks) override;
    Handle<Class> GetType() const override;

private:
    // Rewritten before every block, never placed in a space.
    Archetype BlockTemplate;
};
}
