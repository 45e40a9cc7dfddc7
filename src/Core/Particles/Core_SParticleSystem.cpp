/*
 * Mirrors the particle emitters of each entity into the renderer. i_Tables leads from space and
 * entity to a table of emitter resource ids and renderer handles, and a handle stays in its table
 * for as long as its renderable exists. TupleAdded fills the table, UpdateSpace brings it in line
 * with the component each frame, and TupleRemoved and the destructor empty it. Settings flow one
 * way, from resource through i_Push to the renderer, and the component's Clean must follow the
 * last push because i_Push reads the dirty flags.
 */
#include "Core/Particles/Core_SParticleSystem.h"

#include <cstdio>
#include <unordered_set>

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/SceneRendering/Core_RenderableUserData.h"
#include "Core/Sprites/Core_TextureEntry.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderEmitter.h"

using Vireo::SParticleSystem;

VIREO_REGISTER_TYPE(Vireo::SParticleSystem, "SParticleSystem")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SParticleSystem");
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

// Additive becomes 2; the other blend types, pbt_None among them, become 1.
int MapBlend(ParticleBlendType type)
{
    return type == pbt_Additive ? 2 : 1;
}

int MapRender(ParticleRenderType type)
{
    return type == prt_Lighting || type == prt_Emissive ? static_cast<int>(type) : 0;
}

// A number outside the enum falls back to 0, the value of pmt_Texture, so the renderer is not
// handed an unknown mesh type.
int MapMesh(ParticleMeshType type)
{
    return type >= pmt_Texture && type <= pmt_Mesh ? static_cast<int>(type) : 0;
}

// The default covers spheres and unknown values alike.
ZRV_Engine::EmitterType MapEmitter(ParticleEmitterType type)
{
    switch (type)
    {
    case pet_AABB: return ZRV_Engine::et_Rectangle;
    case pet_Line: return ZRV_Engine::et_Line;
    default: return ZRV_Engine::et_Radius;
    }
}

int MapRange(ParticleRangeType type)
{
    return type == prt_Range ? 1 : 0;
}

template <class T>
ZRV_Engine::ParticleRange<T> RangeOf(const ParticleRange<T>& range)
{
    ZRV_Engine::ParticleRange<T> out;
    out.Type = MapRange(range.Type);
    out.Start = range.Start;
    out.End = range.End;
    return out;
}

// The names differ on the two sides: our End range is the renderer's Lifetime, and Static is
// stored inverted as Animated.
template <class T>
ZRV_Engine::ParticleProperty<T> PropertyOf(const ParticleProperty<T>& property)
{
    ZRV_Engine::ParticleProperty<T> out;
    out.Initial = RangeOf(property.Initial);
    out.Lifetime = RangeOf(property.End);
    out.Animated = !property.Static;
    out.Interpolator = property.Interpolate;
    return out;
}

ZRV_Engine::ParticleBluePrint BluePrintOf(const ParticleDef& definition)
{
    ZRV_Engine::ParticleBluePrint blueprint;
    blueprint.Color = PropertyOf(definition.Color);
    blueprint.Acceleration = PropertyOf(definition.Acceleration);
    blueprint.Torque = PropertyOf(definition.Torque);
    blueprint.Scale = PropertyOf(definition.Scale);
    blueprint.Opacity = PropertyOf(definition.Opacity);
    blueprint.LinearVelocity = RangeOf(definition.LinearVelocity);
    blueprint.AngularVelocity = RangeOf(definition.AngularVelocity);
    blueprint.Rotation = RangeOf(definition.Rotation);
    blueprint.Life = RangeOf(definition.Life);
    blueprint.Offset = RangeOf(definition.Offset);
    return blueprint;
}


// Picks the file name, then the resource name, then a fixed text, so the log line has something to
// print for an emitter built in code.
const char* EmitterName(const ParticleEmitter& emitter)
{
    if (!emitter.GetResourceFile().empty())
        return emitter.GetResourceFile().c_str();
    return emitter.GetResourceName().empty() ? "(made at run time)" : emitter.GetResourceName().c_str();
}
}

SParticleSystem::SParticleSystem() : i_Api(Rendering::GetRenderAPI()) {}

SParticleSystem::~SParticleSystem()
{
    // Core goes before the renderer: the emitters of entities still in the
    // world are removed here, with the ids they carry.
    if (!i_Api.IsValid())
        return;
    for (auto& [key, table] : i_Tables)
    {
        for (const auto& [emitter, handle] : table)
            i_Remove(handle);
    }
    i_Tables.clear();
}

// One less than the capacity of the last tier, so a last tier of 4096 would allow 4095 particles.
unsigned SParticleSystem::GetMaxParticleCount()
{
    using ZRV_CORE::ParticleManager;
    return ParticleManager::k_TierCapacities[ParticleManager::k_TierCount - 1] - 1;
}

// The result is null without a render API and may be null for a handle, so callers that use the
// emitter test it first.
ZRV_Engine::RenderEmitter* SParticleSystem::i_Fetch(int handle) const
{
    if (!i_Api.IsValid())
        return nullptr;
    return static_cast<ZRV_Engine::RenderEmitter*>(i_Api->ModelAPI.GetRenderable(ZRV_Engine::rt_Emitter, handle));
}

// The user data is the entity id that i_Create allocated. It is reached through the renderable, so
// it has to be freed before the renderable is removed.
void SParticleSystem::i_Remove(int handle)
{
    if (!i_Api.IsValid())
        return;
    FreeRenderableUserData(i_Fetch(handle));
    i_Api->ModelAPI.RemoveRenderable(ZRV_Engine::rt_Emitter, handle);
}

// Particle count, blueprint, matrix and reset are sent only when their condition holds; the rest
// goes out on each call. The flags are asked for per emitter, so a change to one emitter of an
// entity does not resend the blueprint of its neighbours.
void SParticleSystem::i_Push(const CTransform& transform, const CParticleSystem& particles,
                             const Handle<ParticleEmitter>& handle, ZRV_Engine::RenderEmitter& target)
{
    const ParticleEmitter& emitter = *handle;
    const unsigned flags = particles.GetDirtyFlags(handle);
    if ((flags & CParticleSystem::db_ParticleCount) != 0)
    {
        // Only this local copy is clamped. The resource keeps the number it was given, and the
        // message is printed again whenever the count is pushed while too high.
        unsigned count = emitter.GetNumParticles();
        // The renderer allocates every slot up front.
        if (count > GetMaxParticleCount())
        {
            std::printf("Particle emitter '%s' asks for %u particles; %u are drawn.\n", EmitterName(emitter), count,
                        GetMaxParticleCount());
            count = GetMaxParticleCount();
        }
        target.SetParticleCount(count);
    }
    target.SetEmissionRate(emitter.GetEmissionRate());
    target.SetDamping(emitter.GetDamping());
    target.SetParticlesPerEmission(emitter.GetEmissionAmount());
    target.SetLoop(emitter.GetLoop());
    target.SetMaterial2D({TextureEntry::GetRendererName(emitter.GetTexture()).c_str(), 1.0f});
    target.SetEmitterBlendType(MapBlend(emitter.GetBlendType()));
    target.SetEmitterRenderType(MapRender(emitter.GetRenderType()));
    target.SetEmitterMeshtype(MapMesh(emitter.GetMeshType()));
    target.SetEmitterType(MapEmitter(emitter.GetEmitterType()));
    const ParticleEmitterTypeData& shape = emitter.GetEmitterTypeData();
    // The shapes share one union, so only the view named by the type may be read. Reading a line
    // as a sphere would take StartX for the radius. An unknown type leaves the renderer's shape
    // values as they were.
    switch (emitter.GetEmitterType())
    {
    case pet_Sphere: target.SetRadius(shape.SphereData.Radius); break;
    case pet_AABB:
    {
        const ParticleEmitterAABB& box = shape.AABBData;
        target.SetRectCenter(Vector3(box.CenterX, box.CenterY, box.CenterZ));
        target.SetHalfSize(Vector3(box.HalfWidth, box.HalfHeight, box.HalfDepth));
        break;
    }
    case pet_Line:
    {
        const ParticleEmitterLine& line = shape.LineData;
        target.SetStartPoint(Vector3(line.StartX, line.StartY, line.StartZ));
        target.SetEndPoint(Vector3(line.EndX, line.EndY, line.EndZ));
        break;
    }
    default: break;
    }
    if ((flags & CParticleSystem::db_Definition) != 0)
        target.SetParticleBluePrint(BluePrintOf(emitter.GetParticleDef()));
    // A moving parent does not mark the child's flags.
    if ((flags & CParticleSystem::db_Transform) != 0 || transform.GetDirtyFlags() != 0 ||
        transform.GetParent().IsValid())
    {
        // The emitter's matrix is relative to its entity, so it is combined with the entity's
        // world transform before it is sent.
        ZRV_Math::Matrix4 local;
        particles.GetEmitterTransform(handle, local);
        target.SetWorldMatrix(transform.GetWorldTransform() * local);
    }
    // Comes last, so that the emitter is reset with the new count, shape and matrix already in
    // place.
    if ((flags & CParticleSystem::db_Reset) != 0)
        target.Reset();
}

// Needs a valid render API and an emitter whose id is not in the table yet, since emplace would
// keep the old handle and the new renderable would be lost. When it fails the table is left alone,
// and UpdateSpace tries again on its next run.
void SParticleSystem::i_Create(EmitterTable& table, const UniqueId& entity, const CTransform& transform,
                               const CParticleSystem& particles, const Handle<ParticleEmitter>& emitter)
{
    const int handle = i_Api->ModelAPI.AddRenderable(ZRV_Engine::rt_Emitter);
    if (handle < 0)
        return;
    ZRV_Engine::RenderEmitter* target = i_Fetch(handle);
    if (target == nullptr)
    {
        // No user data is attached yet, so the renderable is removed directly and not through
        // i_Remove.
        i_Api->ModelAPI.RemoveRenderable(ZRV_Engine::rt_Emitter, handle);
        return;
    }
    table.emplace(emitter->GetId(), handle);
    target->SetUserData(New::Construct<UniqueId>(Core::GetAllocator(), entity));
    i_Push(transform, particles, emitter, *target);
}

// Gives the entity its table, then one renderer emitter for each distinct valid resource. A
// resource listed twice is created once, because the second entry finds its id in the table.
void SParticleSystem::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                 Handle<const CTransform>& transform, Handle<CParticleSystem>& particles)
{
    EmitterTable& table = i_Tables[RenderableKey{space->GetId(), id}];
    if (!i_Api.IsValid() || !transform.IsValid() || !particles.IsValid())
        return;
    particles->i_SyncSubscriptions();
    for (const CParticleSystem::ParticleEmitterEntry& entry : particles->GetEmitters())
    {
        if (entry.Emitter.IsValid() && table.count(entry.Emitter->GetId()) == 0)
            i_Create(table, id, *transform, *particles, entry.Emitter);
    }
    particles->Clean();
}

// Works from the ids alone and ignores the component handles. An entity without a table is no
// error.
void SParticleSystem::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                   Handle<const CTransform>&, Handle<CParticleSystem>&)
{
    const auto found = i_Tables.find(RenderableKey{space->GetId(), id});
    if (found == i_Tables.end())
        return;
    for (const auto& [emitter, handle] : found->second)
        i_Remove(handle);
    // Erased after the loop, which still walks the table inside this entry.
    i_Tables.erase(found);
}

// Each entity goes through three stages: its entries are created or pushed, table handles without
// an entry are removed, and then the queued commands run.
void SParticleSystem::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    if (!i_Api.IsValid())
        return;
    const UniqueId& spaceId = space->GetId();
    // Handles that still belong to an entry of the current entity. The set is shared by all tuples
    // to reuse its storage, hence the clear for each one.
    std::unordered_set<int> touched;
    for (const auto tuple : tuples)
    {
        const Handle<const CTransform>& transform = tuple.Get<0>();
        const Handle<CParticleSystem>& particles = tuple.Get<1>();
        // A skipped entity keeps its table, its queued commands and its dirty flags.
        if (!transform.IsValid() || !particles.IsValid() || tuple.GetId() == k_ObjectRemoved)
            continue;
        EmitterTable& table = i_Tables[RenderableKey{spaceId, tuple.GetId()}];
        particles->i_SyncSubscriptions();
        touched.clear();
        touched.reserve(table.size());
        for (const CParticleSystem::ParticleEmitterEntry& entry : particles->GetEmitters())
        {
            if (!entry.Emitter.IsValid())
                continue;
            const auto found = table.find(entry.Emitter->GetId());
            if (found == table.end())
            {
                i_Create(table, tuple.GetId(), *transform, *particles, entry.Emitter);
                // i_Create reports no result, so a second lookup tells whether it worked. The new
                // handle must be marked, or the sweep below would remove it at once. Its settings
                // were pushed on creation, and its first Update comes next frame.
                const auto made = table.find(entry.Emitter->GetId());
                if (made != table.end())
                    touched.insert(made->second);
                continue;
            }
            // Marked before the fetch, so a null renderable does not cost the entry its place in
            // the table.
            touched.insert(found->second);
            ZRV_Engine::RenderEmitter* target = i_Fetch(found->second);
            if (target == nullptr)
                continue;
            i_Push(*transform, *particles, entry.Emitter, *target);
            target->Update(Frametime::GetDeltaTimeF());
        }
        // With handles 3 and 7 in the table and only 3 marked, 7 is removed here. The iterator
        // moves on through erase's result, because erasing invalidates the old one.
        for (auto pair = table.begin(); pair != table.end();)
        {
            if (touched.count(pair->second) != 0)
            {
                ++pair;
                continue;
            }
            i_Remove(pair->second);
            pair = table.erase(pair);
        }
        // Runs after the sweep, so a command for an emitter that has just been dropped finds no
        // handle and is discarded. Each command is popped before it is checked, which keeps an
        // invalid one from holding up the loop.
        while (particles->HasCommands() != 0)
        {
            const CParticleSystem::EmitCmd command = particles->PopCommand();
            if (!command.Emitter.IsValid())
                continue;
            const auto found = table.find(command.Emitter->GetId());
            ZRV_Engine::RenderEmitter* target = found == table.end() ? nullptr : i_Fetch(found->second);
            if (target == nullptr)
                continue;
            // Looping is switched on for the burst only. A command for 20 particles on a
            // non-looping emitter sets the flag, emits 20 and clears it again.
            const bool loop = target->GetLoop();
            target->SetLoop(true);
            target->EmitParticles(command.Count);
            target->SetLoop(loop);
        }
        particles->Clean();
    }
}

Handle<Class> SParticleSystem::GetType() const
{
    return KindOf<SParticleSystem>();
}
}
