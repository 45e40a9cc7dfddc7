#pragma once

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_Visualizer.h"
#include "Game/C_VisualizerBlock.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Runs the note-grid visualizers: builds 576 "GridBlock" cubes for each one
// that enters, feeds the MIDI notes of its emitter to its grid, keeps it at
// its height below the player (or the transition orb), and moves every cube a
// tenth of the way toward its place in the mapping in force each frame.
class SVisualizer
    : public ISystem<100, EntityComponentTuple<CMidiController, CSoundEmitter, CTransform, CVisualizer>,
                     EntityComponentTuple<CTransform, CVisualizerBlock, CModel>,
                     EntityComponentTuple<TupleTags<tag_Player>, CTransform>>
{
public:
    using Visualizers = EntityComponentTuple<CMidiController, CSoundEmitter, CTransform, CVisualizer>;
    using Blocks = EntityComponentTuple<CTransform, CVisualizerBlock, CModel>;
    using Players = EntityComponentTuple<TupleTags<tag_Player>, CTransform>;

    // Builds the template every cube is copied from.
    SVisualizer();

    using Blocks::TupleAdded;
    using Players::TupleAdded;
    // Builds the visualizer's cubes.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CMidiController>& midi,
                    Handle<CSoundEmitter>& emitter, Handle<CTransform>& transform,
                    Handle<CVisualizer>& visualizer) override;
    void UpdateSpace(Handle<Space> space, Visualizers::Range visualizers, Blocks::Range blocks,
                     Players::Range players) override;
    Handle<Class> GetType() const override;

private:
    // The cube's target and scale in the visualizer's mapping, and its tween toward them.
    void i_PlaceBlock(const CTransform& transform, CVisualizer& visualizer, CTransform& blockTransform,
                      CVisualizerBlock& block, float dt, double frameTime);

    // Rewritten before every cube, never placed in a space.
    Archetype BlockTemplate;
};
}
