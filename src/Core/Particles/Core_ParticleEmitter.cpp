/*
 * Implements the particle emitter resource: its values, the callbacks that report changes to them,
 * and loading from a JSON file. Each setter stores its value and then calls the list for that
 * value, and reflection writes through the same setters, so loaded data is reported like any other
 * change. Construction and assignment write the members directly and call nobody. Reloading relies
 * on this split: it reads into a silent copy, then passes the values to the live emitter through
 * its setters.
 */
#include "Core/Particles/Core_ParticleEmitter.h"

#include <algorithm>
#include <cstdio>

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Sprites/Core_TextureEntry.h"
#include "Reflection/JSONSerializer.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/ReadContext.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Util/Object.h"

using Vireo::ParticleEmitter;

VIREO_REGISTER_TYPE(Vireo::ParticleEmitter, "ParticleEmitter")
{
    AddValueLifetime();
    AddBase<Vireo::Resource>();
    // Bound to getter and setter rather than to the member, so a write through reflection runs the
    // callbacks too.
    AddProperty("NumParticles", &ParticleEmitter::GetNumParticles, &ParticleEmitter::SetNumParticles);
    AddProperty("EmissionRate", &ParticleEmitter::GetEmissionRate, &ParticleEmitter::SetEmissionRate);
    AddProperty("EmissionAmount", &ParticleEmitter::GetEmissionAmount, &ParticleEmitter::SetEmissionAmount);
    AddProperty("Damping", &ParticleEmitter::GetDamping, &ParticleEmitter::SetDamping);
    AddProperty("Loop", &ParticleEmitter::GetLoop, &ParticleEmitter::SetLoop);
    // The texture is exposed by name. The attribute below adds the functions that turn it into an
    // object and back.
    AddProperty("Texture", &ParticleEmitter::i_GetTextureName, &ParticleEmitter::i_SetTextureName);
    AddProperty("BlendType", &ParticleEmitter::GetBlendType, &ParticleEmitter::SetBlendType);
    AddProperty("RenderType", &ParticleEmitter::GetRenderType, &ParticleEmitter::SetRenderType);
    AddProperty("MeshType", &ParticleEmitter::GetMeshType, &ParticleEmitter::SetMeshType);
    AddProperty("EmitterType", &ParticleEmitter::GetEmitterType, &ParticleEmitter::SetEmitterType);
    AddProperty("EmitterTypeData", &ParticleEmitter::GetEmitterTypeData, &ParticleEmitter::SetEmitterTypeData);
    AddProperty("ParticleDefinition", &ParticleEmitter::GetParticleDef, &ParticleEmitter::SetParticleDef);
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<ParticleEmitter, std::string,
                                                          &ParticleEmitter::i_SerializeTexture,
                                                          &ParticleEmitter::i_DeserializeTexture>>("Texture");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::ParticleEmitter, "Handle<ParticleEmitter>")

namespace Vireo
{
ParticleEmitter::ParticleEmitter(const ParticleEmitterDef& definition)
    : Resource(ResourceType::ParticleEmitter), NumParticles(definition.NumParticles),
      EmissionRate(definition.EmissionRate), EmissionAmount(definition.EmissionAmount), Damping(definition.Damping),
      Loop(definition.Loop), Texture(definition.Texture), BlendType(definition.BlendType),
      RenderType(definition.RenderType), MeshType(definition.MeshType), EmitterType(definition.EmitterType),
      EmitterTypeData(definition.EmitterTypeData), ParticleDefinition(definition.ParticleDefinition)
{
}

// The callback lists are left out, so the copy starts with no subscribers, and the Resource part
// is built new from its type instead of being copied. ReadParticleEmitterFile depends on the empty
// lists for its scratch emitter.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : CoreObject(), Resource(ResourceType::ParticleEmitter), NumParticles(other.NumParticles),
      EmissionRate(other.EmissionRate), EmissionAmount(other.EmissionAmount), Damping(other.Damping),
      Loop(other.Loop), Texture(other.Texture), BlendType(other.BlendType), RenderType(other.RenderType),
      MeshType(other.MeshType), EmitterType(other.EmitterType), EmitterTypeData(other.EmitterTypeData),
      ParticleDefinition(other.ParticleDefinition)
{
}

// Subscribers stay with the emitter they joined: the lists are neither copied nor called, so code
// that must report the change has to use the setters.
ParticleEmitter& ParticleEmitter::operator=(const ParticleEmitter& other)
{
    if (this == &other)
        return *this;
    NumParticles = other.NumParticles;
    EmissionRate = other.EmissionRate;
    EmissionAmount = other.EmissionAmount;
    Damping = other.Damping;
    Loop = other.Loop;
    Texture = other.Texture;
    BlendType = other.BlendType;
    RenderType = other.RenderType;
    MeshType = other.MeshType;
    EmitterType = other.EmitterType;
    EmitterTypeData = other.EmitterTypeData;
    ParticleDefinition = other.ParticleDefinition;
    return *this;
}

bool ParticleEmitter::Save(const char* path) const
{
    // The cast is there because RefVariant is given a mutable reference; it holds good as long as
    // the serializer just reads through it.
    const RefVariant self(const_cast<ParticleEmitter&>(*this));
    return JSONSerializer::SerializeVariant(self, path, false);
}

Handle<Class> ParticleEmitter::GetType() const
{
    return KindOf<ParticleEmitter>();
}

// Calls in order of subscription. Because the pass works on a snapshot, a callback added during it
// waits for the next change, and one removed during it is still called, so its target must live
// until the pass ends.
void ParticleEmitter::i_Call(const CallbackList& list)
{
    if (list.empty())
        return;
    // A copy: callbacks may subscribe or unsubscribe while the list is called.
    const CallbackList calls = list;
    for (const ParticleEmitterCallback& callback : calls)
    {
        if (callback.Call != nullptr)
            callback.Call(callback.Target, this);
    }
}

// Removes one match at most: taking a from [a, b, a] leaves [b, a]. Something that subscribed
// twice must therefore unsubscribe twice. A callback that is not in the list is ignored.
void ParticleEmitter::RemoveCallback(CallbackList& list, const ParticleEmitterCallback& callback)
{
    const auto found = std::find(list.begin(), list.end(), callback);
    if (found != list.end())
        list.erase(found);
}

// The value is stored before the calls, so a callback that asks for the count sees the new one.
// There is no check for an equal value: setting 50 over 50 calls the list again. The other setters
// follow the same pattern.
void ParticleEmitter::SetNumParticles(unsigned int count)
{
    NumParticles = count;
    i_Call(OnNumParticlesChanged);
}

void ParticleEmitter::SetEmissionRate(float seconds)
{
    EmissionRate = seconds;
    i_Call(OnEmissionRateChanged);
}

void ParticleEmitter::SetEmissionAmount(unsigned int count)
{
    EmissionAmount = count;
    i_Call(OnEmissionAmountChanged);
}

void ParticleEmitter::SetDamping(float damping)
{
    Damping = damping;
    i_Call(OnDampingChanged);
}

void ParticleEmitter::SetLoop(bool loop)
{
    Loop = loop;
    i_Call(OnLoopChanged);
}

void ParticleEmitter::SetTexture(const Handle<Vireo::Texture>& texture)
{
    // Copied before the old one goes, so setting the held texture is safe.
    Handle<Vireo::Texture> held = texture;
    Texture = std::move(held);
    i_Call(OnTextureChanged);
}

void ParticleEmitter::SetBlendType(ParticleBlendType type)
{
    BlendType = type;
    i_Call(OnBlendTypeChanged);
}

void ParticleEmitter::SetRenderType(ParticleRenderType type)
{
    RenderType = type;
    i_Call(OnRenderTypeChanged);
}

void ParticleEmitter::SetMeshType(ParticleMeshType type)
{
    MeshType = type;
    i_Call(OnMeshTypeChanged);
}

void ParticleEmitter::SetEmitterType(ParticleEmitterType type)
{
    EmitterType = type;
    i_Call(OnEmitterTypeChanged);
}

// The data for all shapes is replaced as one value with one call; EmitterType is a separate
// setting and is not changed to match.
void ParticleEmitter::SetEmitterTypeData(const ParticleEmitterTypeData& data)
{
    EmitterTypeData = data;
    i_Call(OnEmitterTypeDataChanged);
}

// However many parts of the definition differ, subscribers get one call. CParticleSystem answers
// it by setting db_Definition on its entry.
void ParticleEmitter::SetParticleDef(const ParticleDef& definition)
{
    ParticleDefinition = definition;
    i_Call(OnParticleDefinitionChanged);
}

std::string ParticleEmitter::i_GetTextureName() const
{
    return TextureEntry::GetName(Texture);
}

void ParticleEmitter::i_SetTextureName(const std::string& name)
{
    // Goes through SetTexture, so OnTextureChanged is called whatever the lookup finds.
    SetTexture(TextureEntry::Find(name));
}

Object ParticleEmitter::i_SerializeTexture(const std::string& name) const
{
    return TextureEntry::Serialize(Texture, name);
}

// Yields a name and leaves this emitter's Texture alone; i_SetTextureName is what puts a named
// texture in place.
std::string ParticleEmitter::i_DeserializeTexture(const Object& entry) const
{
    return TextureEntry::Deserialize(entry);
}

// Reads the "ParticleEmitter" object of a JSON file into emitter. A first load writes straight
// into it; a reload sets just the members the file names, each through its setter. When it returns
// false, emitter has not been touched.
bool ReadParticleEmitterFile(ParticleEmitter& emitter, const std::string& path, bool reload)
{
    Object root;
    if (!JSONSerializer::DeserializeObject(root, path.c_str()))
        return false;
    // A root that is not an object gets the same end iterator as a failed search, so the test
    // below covers both cases.
    const auto member = root.IsComposition() ? root.FindChild(CStrRef("ParticleEmitter")) : root.ChildrenEnd();
    if (member == root.ChildrenEnd() || !member->GetValue().IsComposition())
    {
        std::printf("Refusing emitter file '%s': its root holds no \"ParticleEmitter\" object.\n", path.c_str());
        return false;
    }
    // Named and kept until the function returns, so the path is at hand for messages printed while
    // the values are read, as CParticleSystem does through ReadContext::Suffix.
    const ReadContext context("'" + path + "'");
    const Object& values = member->GetValue();
    if (!reload)
    {
        FromObject(values, RefVariant(emitter));
        return true;
    }
    // Starts as a copy of the live emitter, so what the file leaves out keeps its present value.
    // It has no subscribers, so filling it calls nobody.
    ParticleEmitter scratch(emitter);
    FromObject(values, RefVariant(scratch));
    const Handle<Class> type = KindOf<ParticleEmitter>();
    const RefVariant from(scratch);
    const RefVariant to(emitter);
    // Walks the file's members, not the type's. A file holding just NumParticles leads to one
    // SetNumParticles call on the live emitter, and Damping and the rest are neither set nor
    // reported.
    for (auto child = values.ChildrenBegin(); child != values.ChildrenEnd(); ++child)
    {
        const Handle<NamedField> field = type->GetNamedField(child->GetName());
        auto* property = field.IsValid() ? dynamic_cast<MemberProperty*>(field.Get()) : nullptr;
        // Skips names that match no property, and properties that lack either side, since the copy
        // below needs both a Get and a Set.
        if (property == nullptr || property->IsReadOnly() || property->IsWriteOnly())
            continue;
        // to refers to the live emitter itself, so this runs its setter and with it the callbacks.
        property->Set(to, property->Get(from));
    }
    return true;
}
}
