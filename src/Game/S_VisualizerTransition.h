#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_Visualizer.h"

namespace Vireo
{
// Turns the note-grid visualizer a quarter turn about its own X axis when the
// arena transition's pull begins (event 22, cylindrical mapping) and back
// when it has finished (event 24, flat mapping). An entering visualizer gets
// a half turn about Y, and so does the first pull of the module's life.
class SVisualizerTransition : public ISystem<100, EntityComponentTuple<CTransform, CVisualizer>>
{
public:
    using Visualizers = EntityComponentTuple<CTransform, CVisualizer>;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CVisualizer>& visualizer) override;
    void UpdateSpace(Handle<Space> space, Visualizers::Range visualizers) override;
    Handle<Class> GetType() const override;
};
}
