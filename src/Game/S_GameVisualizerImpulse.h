#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_GameVisualizer.h"

namespace Vireo
{
// Turns every explosion over a spring grid into an impulse on its cells, ten
// times the explosion's magnitude over its radius. Runs after the grids are
// laid for the frame; the next fixed step integrates the push.
class SGameVisualizerImpulse : public ISystem<101, EntityComponentTuple<CGameVisualizer, CTransform>>
{
public:
    using Visualizers = EntityComponentTuple<CGameVisualizer, CTransform>;

    void UpdateSpace(Handle<Space> space, Visualizers::Range visualizers) override;
    Handle<Class> GetType() const override;
};
}
