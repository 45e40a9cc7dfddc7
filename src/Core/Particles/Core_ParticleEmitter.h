#pragma once

#include <string>
#include <vector>

#include "Core/Particles/Core_ParticleEmitterCallback.h"
#include "Core/Particles/Core_ParticleEmitterDef.h"
#include "Core/Resources/Core_Resource.h"

namespace Vireo
{
class Object;

// The resource behind one particle effect, read from an "emitters\\" file.
// Every setter calls its change list, also when the value does not change.
class ParticleEmitter : public Resource
{
public:
    static constexpr ResourceType k_ResourceKind = ResourceType::ParticleEmitter;
    using CallbackList = std::vector<ParticleEmitterCallback>;

    explicit ParticleEmitter(const ParticleEmitterDef& definition = ParticleEmitterDef());
    // A new resource (fresh id, no name, file or callbacks) with the source's settings.
    ParticleEmitter(const ParticleEmitter& other);
    // Copies the settings only and calls no callback.
    ParticleEmitter& operator=(const ParticleEmitter& other);
    ~ParticleEmitter() override = default;

    bool Save(const char* path) const override;
    Handle<Class> GetType() const override;

    unsigned int GetNumParticles() const { return NumParticles; }
    float GetEmissionRate() const { return EmissionRate; }
    unsigned int GetEmissionAmount() const { return EmissionAmount; }
    float GetDamping() const { return Damping; }
    bool GetLoop() const { return Loop; }
    const Handle<Vireo::Texture>& GetTexture() const { return Texture; }
    ParticleBlendType GetBlendType() const { return BlendType; }
    ParticleRenderType GetRenderType() const { return RenderType; }
    ParticleMeshType GetMeshType() const { return MeshType; }
    ParticleEmitterType GetEmitterType() const { return EmitterType; }
    const ParticleEmitterTypeData& GetEmitterTypeData() const { return EmitterTypeData; }
    const ParticleDef& GetParticleDef() const { return ParticleDefinition; }

    void SetNumParticles(unsigned int count);
    void SetEmissionRate(float seconds);
    void SetEmissionAmount(unsigned int count);
    void SetDamping(float damping);
    void SetLoop(bool loop);
    void SetTexture(const Handle<Vireo::Texture>& texture);
    void SetBlendType(ParticleBlendType type);
    void SetRenderType(ParticleRenderType type);
    void SetMeshType(ParticleMeshType type);
    void SetEmitterType(ParticleEmitterType type);
    void SetEmitterTypeData(const ParticleEmitterTypeData& data);
    void SetParticleDef(const ParticleDef& definition);

    // Removes the first callback equal to callback; the rest keep their order.
    static void RemoveCallback(CallbackList& list, const ParticleEmitterCallback& callback);

    std::string i_GetTextureName() const;
    void i_SetTextureName(const std::string& name);
    Object i_SerializeTexture(const std::string& name) const;
    std::string i_DeserializeTexture(const Object& entry) const;

    CallbackList OnNumParticlesChanged;
    CallbackList OnEmissionRateChanged;
    CallbackList OnEmissionAmountChanged;
    CallbackList OnDampingChanged;
    CallbackList OnLoopChanged;
    CallbackList OnTextureChanged;
    CallbackList OnBlendTypeChanged;
    CallbackList OnRenderTypeChanged;
    CallbackList OnMeshTypeChanged;
    CallbackList OnEmitterTypeChanged;
    CallbackList OnEmitterTypeDataChanged;
    CallbackList OnParticleDefinitionChanged;

private:
    void i_Call(const CallbackList& list);

    unsigned int NumParticles;
    float EmissionRate;
    unsigned int EmissionAmount;
    float Damping;
    bool Loop;
    Handle<Vireo::Texture> Texture;
    ParticleBlendType BlendType;
    ParticleRenderType RenderType;
    ParticleMeshType MeshType;
    ParticleEmitterType EmitterType;
    ParticleEmitterTypeData EmitterTypeData;
    ParticleDef ParticleDefinition;
};

// Reads an emitter file into emitter in place; false (emitter unchanged) when
// the file cannot be read or holds no "ParticleEmitter" object. With reload,
// the file goes into a scratch copy first and only the members it holds are
// then set on emitter, so each of their change lists is called once.
bool ReadParticleEmitterFile(ParticleEmitter& emitter, const std::string& path, bool reload);
}
