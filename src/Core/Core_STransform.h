#pragma once

#include <cstdint>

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

    void Update() override;
    void UpdateSpace(Handle<Space> space, Tuple::Range transforms) override;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CTransform>& transform) override;
    Handle<Class> GetType() const override;

private:
    // Testing a handle reads its control block, a cache line of its own per
    // entity: skipped while no transform was destroyed since every held handle
    // was last seen valid (handles enter the lists valid).
    std::uint64_t i_CheckedAt = ~std::uint64_t(0);
    bool i_TestHandles = true;
    bool i_AllValid = true;
};
}
