/*
 * Keeps a component's particle emitters with their local transforms, and gathers dirty bits and
 * emit commands to be collected later. Emitters and DirtyFlags run in parallel: index i means the
 * same entry in both, so entries must be added to and erased from both together. Each entry with a
 * live emitter is subscribed to it, and the emitter's setters call back into the component, which
 * marks the matching word. Those callbacks must be taken out before an entry or the component
 * goes. Commands stand apart from the entries and hold emitter handles of their own.
 */
#include "Core/Particles/Core_CParticleSystem.h"

#include <cstdio>

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Reflection/ReadContext.h"

using Vireo::CParticleSystem;
using Entry = Vireo::CParticleSystem::ParticleEmitterEntry;

VIREO_REGISTER_TYPE(Entry, "CParticleSystem::ParticleEmitterEntry")
{
    AddValueLifetime();
    // The emitter goes through reflection by resource name, not as a handle. The attribute below
    // adds a pair of functions that turn that name into a full resource entry and back.
    AddProperty("Emitter", &Entry::i_GetEmitterName, &Entry::i_SetEmitterName);
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<Entry, std::string, &Entry::i_SerializeEmitter,
                                                          &Entry::i_DeserializeEmitter>>("Emitter");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CParticleSystem, "Handle<CParticleSystem>")

VIREO_REGISTER_TYPE(Vireo::CParticleSystem, "CParticleSystem")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CParticleSystem", true);
    // Insertion and erasure go through the component's own functions rather than the bare vector,
    // which keeps dirty words and subscriptions in step with the entries.
    AddCollection<Entry>(
        "Emitters", [](CParticleSystem& c) { return c.i_GetEntries().begin(); },
        [](CParticleSystem& c) { return c.i_GetEntries().end(); }, &CParticleSystem::i_InsertEntry,
        &CParticleSystem::i_EraseEntry);
    AddMemberFunction("BurstAllParticles", &CParticleSystem::BurstAllParticles);
    AddMemberFunction("ResetAllLoops", &CParticleSystem::ResetAllLoops);
}

namespace Vireo
{
Handle<Class> CParticleSystem::ParticleEmitterEntry::GetType() const
{
    return KindOf<ParticleEmitterEntry>();
}

std::string CParticleSystem::ParticleEmitterEntry::i_GetEmitterName() const
{
    // A runtime emitter gives an empty name, just as an empty handle does.
    if (!Emitter.IsValid() || Emitter->IsRuntime())
        return std::string();
    return Emitter->GetResourceName();
}

void CParticleSystem::ParticleEmitterEntry::i_SetEmitterName(const std::string& name)
{
    // Replaces the handle alone. An entry has no way to reach its component, so the callbacks stay
    // in the old emitter until i_SyncSubscriptions sees that Emitter and i_Subscribed differ.
    Emitter = Resources::Get<ParticleEmitter>(name);
}

Object CParticleSystem::ParticleEmitterEntry::i_SerializeEmitter(const std::string& name) const
{
    // With no name or no live emitter the entry becomes a null object, and Emitter is not
    // dereferenced.
    if (name.empty() || !Emitter.IsValid())
        return Object(ot_Null);
    Object entry;
    Emitter->SerializeResourceEntry(entry);
    return entry;
}

std::string CParticleSystem::ParticleEmitterEntry::i_DeserializeEmitter(const Object& entry) const
{
    // Loads the entry as a resource and hands back its name, which is the form i_SetEmitterName
    // takes. This entry itself is not changed; a failed load gives an empty name.
    const Handle<Resource> loaded = Resources::LoadResourceEntry(ResourceType::ParticleEmitter, entry);
    return loaded.IsValid() ? loaded->GetResourceName() : std::string();
}

CParticleSystem::CParticleSystem()
{
    i_Bind();
}

// The Component part starts out fresh and every dirty word starts full. The two callbacks are
// bound anew instead of copied, because those of other carry the address of other.
CParticleSystem::CParticleSystem(const CParticleSystem& other)
    : Component(), Emitters(other.Emitters), Commands(other.Commands), DirtyFlags(other.Emitters.size(), db_All)
{
    i_Bind();
    for (ParticleEmitterEntry& entry : Emitters)
    {
        // The copied handle records a subscription that belongs to other. It is dropped without
        // i_Unsubscribe, since this component has no callbacks in that emitter yet.
        entry.i_Subscribed.Reset();
        i_Subscribe(entry);
    }
}

CParticleSystem& CParticleSystem::operator=(const CParticleSystem& other)
{
    if (this == &other)
        return *this;
    // Must run before Emitters is overwritten: the old entries are the only record of which
    // emitters hold this component's callbacks.
    for (ParticleEmitterEntry& entry : Emitters)
        i_Unsubscribe(entry);
    Emitters = other.Emitters;
    Commands = other.Commands;
    DirtyFlags.resize(Emitters.size(), db_All);
    for (ParticleEmitterEntry& entry : Emitters)
    {
        entry.i_Subscribed.Reset();
        i_Subscribe(entry);
    }
    return *this;
}

CParticleSystem::~CParticleSystem()
{
    // Emitters can outlive the component, and their lists would keep callbacks bound to its
    // address.
    ClearEmitters();
}

// Builds both callbacks once per object. The stored values are used for subscribing and again for
// removal, where RemoveCallback looks for an equal one.
void CParticleSystem::i_Bind()
{
    NumParticlesCallback =
        ParticleEmitterCallback::Bind<CParticleSystem, &CParticleSystem::i_OnNumParticlesChanged>(this);
    ParticleDefinitionCallback =
        ParticleEmitterCallback::Bind<CParticleSystem, &CParticleSystem::i_OnParticleDefinitionChanged>(this);
}

void CParticleSystem::i_Subscribe(ParticleEmitterEntry& entry)
{
    if (!entry.Emitter.IsValid())
        return;
    entry.Emitter->OnNumParticlesChanged.push_back(NumParticlesCallback);
    entry.Emitter->OnParticleDefinitionChanged.push_back(ParticleDefinitionCallback);
    // Records where the callbacks went, so that i_Unsubscribe finds them even after Emitter has
    // been changed.
    entry.i_Subscribed = entry.Emitter;
}

void CParticleSystem::i_Unsubscribe(ParticleEmitterEntry& entry)
{
    // An unloaded emitter's lists went with it.
    if (entry.i_Subscribed.IsValid())
    {
        ParticleEmitter::RemoveCallback(entry.i_Subscribed->OnNumParticlesChanged, NumParticlesCallback);
        ParticleEmitter::RemoveCallback(entry.i_Subscribed->OnParticleDefinitionChanged, ParticleDefinitionCallback);
    }
    entry.i_Subscribed.Reset();
}

// Gives the first entry with this emitter, or -1. If an emitter is held by entries 0 and 2,
// everything that looks it up here acts on entry 0.
int CParticleSystem::i_Find(const ParticleEmitter* emitter) const
{
    for (std::size_t i = 0; i < Emitters.size(); ++i)
    {
        if (Emitters[i].Emitter.Get() == emitter)
            return static_cast<int>(i);
    }
    return -1;
}

// Runs inside the emitter's SetNumParticles. The bit is added to those already waiting: a word of
// 4 (db_Transform) becomes 5.
void CParticleSystem::i_OnNumParticlesChanged(ParticleEmitter* emitter)
{
    const int index = i_Find(emitter);
    if (index >= 0)
        DirtyFlags[index] |= db_ParticleCount;
}

void CParticleSystem::i_OnParticleDefinitionChanged(ParticleEmitter* emitter)
{
    const int index = i_Find(emitter);
    if (index >= 0)
        DirtyFlags[index] |= db_Definition;
}

void CParticleSystem::i_SyncSubscriptions()
{
    for (std::size_t i = 0; i < Emitters.size(); ++i)
    {
        ParticleEmitterEntry& entry = Emitters[i];
        // Equal pointers mean the callbacks already sit in the right emitter, so an unchanged
        // entry keeps its dirty word as it is.
        if (entry.Emitter.Get() == entry.i_Subscribed.Get())
            continue;
        i_Unsubscribe(entry);
        i_Subscribe(entry);
        DirtyFlags[i] = db_All;
    }
}

void CParticleSystem::AddEmitter(const Handle<ParticleEmitter>& emitter, const ZRV_Math::Matrix4& transform)
{
    if (!emitter.IsValid())
        return;
    Emitters.emplace_back(emitter, transform);
    DirtyFlags.push_back(db_All);
    // Takes the stored entry, not a temporary, because i_Subscribe writes i_Subscribed into it.
    // The dirty word is already in place by then.
    i_Subscribe(Emitters.back());
}

bool CParticleSystem::RemoveEmitter(const Handle<ParticleEmitter>& emitter)
{
    const int index = i_Find(emitter.Get());
    if (index < 0)
        return false;
    i_EraseEntry(Emitters.begin() + index);
    return true;
}

// Leaves Commands alone: commands queued earlier keep their handles and can still be popped.
void CParticleSystem::ClearEmitters()
{
    for (ParticleEmitterEntry& entry : Emitters)
        i_Unsubscribe(entry);
    Emitters.clear();
    DirtyFlags.clear();
}

bool CParticleSystem::GetEmitterTransform(const Handle<ParticleEmitter>& emitter, ZRV_Math::Matrix4& out) const
{
    const int index = i_Find(emitter.Get());
    if (index < 0)
        return false;
    out = Emitters[index].Transform;
    return true;
}

bool CParticleSystem::SetEmitterTransform(const Handle<ParticleEmitter>& emitter, const ZRV_Math::Matrix4& transform)
{
    const int index = i_Find(emitter.Get());
    if (index < 0)
        return false;
    Emitters[index].Transform = transform;
    // Set even when the new transform equals the old one. After Clean, this call followed by
    // ResetLoop leaves 4 | 8 = 12.
    DirtyFlags[index] |= db_Transform;
    return true;
}

bool CParticleSystem::EmitParticles(const Handle<ParticleEmitter>& emitter, unsigned count)
{
    const int index = i_Find(emitter.Get());
    if (index < 0)
        return false;
    // The command holds its own handle, so removing the entry later does not withdraw it.
    Commands.push_back({Emitters[index].Emitter, count});
    return true;
}

bool CParticleSystem::BurstParticles(const Handle<ParticleEmitter>& emitter)
{
    const int index = i_Find(emitter.Get());
    if (index < 0 || !Emitters[index].Emitter.IsValid())
        return false;
    // The count is read now. If the emitter has 50 particles here and is set to 80 before the pop,
    // the command still says 50.
    Commands.push_back({Emitters[index].Emitter, Emitters[index].Emitter->GetNumParticles()});
    return true;
}

void CParticleSystem::EmitAllParticles(unsigned count)
{
    Commands.reserve(Commands.size() + Emitters.size());
    for (const ParticleEmitterEntry& entry : Emitters)
        Commands.push_back({entry.Emitter, count});
}

void CParticleSystem::BurstAllParticles()
{
    Commands.reserve(Commands.size() + Emitters.size());
    for (const ParticleEmitterEntry& entry : Emitters)
    {
        // Entries whose emitter is gone are passed over, since their count cannot be read.
        if (entry.Emitter.IsValid())
            Commands.push_back({entry.Emitter, entry.Emitter->GetNumParticles()});
    }
}

// Last in, first out: after EmitParticles(a, 5) and EmitParticles(b, 3), the first pop gives b
// with 3. An empty stack gives a command with a count of 0, the same count a real command may
// carry, so HasCommands is the way to tell them apart.
CParticleSystem::EmitCmd CParticleSystem::PopCommand()
{
    if (Commands.empty())
        return EmitCmd();
    EmitCmd command = Commands.back();
    Commands.pop_back();
    return command;
}

void CParticleSystem::ResetLoop(const Handle<ParticleEmitter>& emitter)
{
    const int index = i_Find(emitter.Get());
    if (index >= 0)
        DirtyFlags[index] |= db_Reset;
}

void CParticleSystem::ResetAllLoops()
{
    for (unsigned& flags : DirtyFlags)
        flags |= db_Reset;
}

unsigned CParticleSystem::GetDirtyFlags(const Handle<ParticleEmitter>& emitter) const
{
    const int index = i_Find(emitter.Get());
    return index < 0 ? 0u : DirtyFlags[index];
}

// Zeroes the words but keeps one per entry, as the shared index requires. Queued commands are not
// touched.
void CParticleSystem::Clean()
{
    for (unsigned& flags : DirtyFlags)
        flags = 0;
}

std::vector<CParticleSystem::ParticleEmitterEntry>::iterator CParticleSystem::i_InsertEntry(
    std::vector<ParticleEmitterEntry>::iterator, const ParticleEmitterEntry& entry)
{
    // Appends whatever the position; an entry without an emitter is dropped.
    const std::size_t before = Emitters.size();
    // Going through AddEmitter gives the new entry its own dirty word and subscription;
    // i_Subscribed of the passed entry is not taken over.
    AddEmitter(entry.Emitter, entry.Transform);
    if (Emitters.size() == before)
        std::printf("Particle system of entity '%s'%s: an \"Emitters\" entry names no loadable emitter and is "
                    "dropped.\n",
                    GetOwner() != nullptr ? GetOwner()->GetName().c_str() : "", ReadContext::Suffix().c_str());
    return Emitters.size() > before ? Emitters.end() - 1 : Emitters.end();
}

std::vector<CParticleSystem::ParticleEmitterEntry>::iterator CParticleSystem::i_EraseEntry(
    std::vector<ParticleEmitterEntry>::iterator position)
{
    // The index is taken first, while position is still valid. Erasing entry 1 of 3 also erases
    // word 1, so the old entry 2 and its word both move to index 1.
    const std::size_t index = static_cast<std::size_t>(position - Emitters.begin());
    i_Unsubscribe(*position);
    DirtyFlags.erase(DirtyFlags.begin() + static_cast<std::ptrdiff_t>(index));
    return Emitters.erase(position);
}

Handle<Class> CParticleSystem::GetType() const
{
    return KindOf<CParticleSystem>();
}
}
