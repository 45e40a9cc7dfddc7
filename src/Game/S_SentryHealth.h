#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_Health.h"
#include "Game/C_Sentry.h"

namespace Vireo
{
// The debug key that hurts every sentry, and the experience point a sentry
// leaves where it stood when it goes.
class SSentryHealth : public ISystem<8, EntityComponentTuple<TupleTags<>, const CTransform, CHealth, CSentry>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, const CTransform, CHealth, CSentry>;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CTransform>& transform, Handle<CHealth>& health,
                      Handle<CSentry>& sentry) override;
    Handle<Class> GetType() const override { return GetStaticType<SSentryHealth>(); }

    static constexpr float k_DebugDamage = 100000.0f;
};
}
