#pragma once

#include <unordered_map>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_DeathObject.h"
#include "Game/C_DeathObjectTag.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Where one set of remains stands in its play-out.
struct DeathObjectState
{
    // Life left (s); starts at DeathTimerMax.
    float Timer = 0.0f;
    // The local scale the remains arrived with.
    ZRV_Math::Vector3 StartScale;
};

// Plays out the remains a death leaves over DeathTimerMax: the scale moves to
// EndScaleMultiplier, the faces drift apart through a "FaceSeparation"
// material, the light swells and fades; then the entity is removed.
class SDeathObject
    : public ISystem<10, EntityComponentTuple<CTransform, CModel, Optional<CPointLight>, CDeathObject, CDeathObjectTag>>
{
public:
    using Remains = EntityComponentTuple<CTransform, CModel, Optional<CPointLight>, CDeathObject, CDeathObjectTag>;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CModel>& model, Handle<CPointLight>& light, Handle<CDeathObject>& settings,
                    Handle<CDeathObjectTag>& marker) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                      Handle<CModel>& model, Handle<CPointLight>& light, Handle<CDeathObject>& settings,
                      Handle<CDeathObjectTag>& marker) override;
    void UpdateSpace(Handle<Space> space, Remains::Range remains) override;
    Handle<Class> GetType() const override { return GetStaticType<SDeathObject>(); }

    std::unordered_map<UniqueId, DeathObjectState, UniqueIdHasher> DeathObjectStates;
};
}
