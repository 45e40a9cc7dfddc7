#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"

namespace Vireo
{
// Clears the dirty flags of every transform after all other per-frame updates,
// and of a transform when its entity first enters the system's lists.
class STransform : public ISystem<-1, EntityComponentTuple<CTransform>>
{
public:
    using Tuple = EntityComponentTuple<CTransform>;

    void UpdateSpace(Handle<Space> space, Tuple::Range transforms) override;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CTransform>& transform) override;
    Handle<Class> GetType() const override;
};
}
