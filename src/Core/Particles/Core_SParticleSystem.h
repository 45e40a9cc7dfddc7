#pragma once

#include <unordered_map>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/SceneRendering/Core_RenderableKey.h"
#include "ZRV_Engine/RenderAPI.h"

namespace ZRV_Engine
{
class RenderEmitter;
}

namespace Vireo
{
// Keeps one renderer emitter per emitter resource and entity, pushes the
// settings the dirty bits name (and the cheap ones every frame), advances it
// by the frame time and carries out the queued commands last in first out.
class SParticleSystem : public ISystem<-101, EntityComponentTuple<const CTransform, CParticleSystem>>
{
public:
    using Tuple = EntityComponentTuple<const CTransform, CParticleSystem>;
    // Emitter resource id -> renderer emitter handle.
    using EmitterTable = std::unordered_map<UniqueId, int, UniqueIdHasher>;

    SParticleSystem();
    ~SParticleSystem() override;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<CParticleSystem>& particles) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CTransform>& transform, Handle<CParticleSystem>& particles) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // The largest particle count pushed to the renderer.
    static unsigned GetMaxParticleCount();

private:
    ZRV_Engine::RenderEmitter* i_Fetch(int handle) const;
    void i_Create(EmitterTable& table, const UniqueId& entity, const CTransform& transform,
                  const CParticleSystem& particles, const Handle<ParticleEmitter>& emitter);
    void i_Push(const CTransform& transform, const CParticleSystem& particles, const Handle<ParticleEmitter>& emitter,
                ZRV_Engine::RenderEmitter& target);
    void i_Remove(int handle);

    Handle<ZRV_Engine::RenderAPI> i_Api;
    std::unordered_map<RenderableKey, EmitterTable, RenderableKey::Hasher> i_Tables;
};
}
