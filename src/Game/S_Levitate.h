#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_Levitate.h"

namespace Vireo
{
using LevitateTuple = EntityComponentTuple<CLevitate, CTransform>;

// Adds Amplitude x sin(Speed x T + Offset) to each levitating object's height
// every update, T one clock of the module that every space's update advances.
class SLevitate : public ISystem<100, LevitateTuple>
{
public:
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CLevitate>& levitate,
                    Handle<CTransform>& transform) override;
    void UpdateSpace(Handle<Space> space, LevitateTuple::Range objects) override;
    Handle<Class> GetType() const override { return GetStaticType<SLevitate>(); }
};
}
