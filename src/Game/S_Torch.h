#pragma once

#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Game/C_OrbSlot.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using TorchTuple = EntityComponentTuple<TupleTags<tag_Torch>, CEdgeLight, COrbSlot>;

// Keeps the level's torches, edge lights with an orb slot, in its list. A
// torch shows as authored whatever its slot holds: no torch is lit by an orb yet.
class STorch : public ISystem<100, TorchTuple>
{
public:
    void UpdateSpace(Handle<Space> space, TorchTuple::Range torches) override;
    Handle<Class> GetType() const override { return GetStaticType<STorch>(); }
};
}
