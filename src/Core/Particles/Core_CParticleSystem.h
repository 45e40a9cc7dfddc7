#pragma once

#include <string>
#include <vector>

#include "Core/Core_Component.h"
#include "Core/Core_Handle.h"
#include "Core/Particles/Core_ParticleEmitter.h"
#include "ZRV_Math/Matrix4.h"

namespace Vireo
{
// Shows particle effects on its entity: emitter resources, each with a local
// transform, a stack of emit commands and one word of dirty bits per entry,
// which SParticleSystem pushes to the renderer and clears once a frame.
class CParticleSystem : public Component
{
public:
    enum DirtyBit : unsigned
    {
        db_ParticleCount = 1,
        db_Definition = 2,
        db_Transform = 4,
        db_Reset = 8,
        db_All = 0xFFFFFFFFu,
    };

    struct ParticleEmitterEntry final
    {
        ParticleEmitterEntry() = default;
        ParticleEmitterEntry(const Handle<ParticleEmitter>& emitter, const ZRV_Math::Matrix4& transform)
            : Emitter(emitter), Transform(transform)
        {
        }
        ParticleEmitterEntry(const ParticleEmitterEntry& other) = default;
        ParticleEmitterEntry& operator=(const ParticleEmitterEntry& other) = default;
        // GetType is the entry's only virtual: entries live by value in the
        // component and are never deleted through a base.
        ~ParticleEmitterEntry() = default;

        virtual Handle<Class> GetType() const;

        std::string i_GetEmitterName() const;
        void i_SetEmitterName(const std::string& name);
        Object i_SerializeEmitter(const std::string& name) const;
        std::string i_DeserializeEmitter(const Object& entry) const;

        Handle<ParticleEmitter> Emitter;
        ZRV_Math::Matrix4 Transform;
        // The emitter this entry's callbacks sit in; differs from Emitter only
        // after an in-place change of "Emitter".
        Handle<ParticleEmitter> i_Subscribed;
    };

    struct EmitCmd
    {
        Handle<ParticleEmitter> Emitter;
        unsigned Count = 0;
    };

    CParticleSystem();
    CParticleSystem(const CParticleSystem& other);
    CParticleSystem& operator=(const CParticleSystem& other);
    ~CParticleSystem() override;

    // Appends an entry with every dirty bit set; nothing for an empty or removed handle.
    void AddEmitter(const Handle<ParticleEmitter>& emitter, const ZRV_Math::Matrix4& transform = ZRV_Math::Matrix4());
    // Removes the first entry holding the emitter; false when there is none.
    bool RemoveEmitter(const Handle<ParticleEmitter>& emitter);
    void ClearEmitters();
    const std::vector<ParticleEmitterEntry>& GetEmitters() const { return Emitters; }
    // False (out untouched) when no entry holds the emitter.
    bool GetEmitterTransform(const Handle<ParticleEmitter>& emitter, ZRV_Math::Matrix4& out) const;
    bool SetEmitterTransform(const Handle<ParticleEmitter>& emitter, const ZRV_Math::Matrix4& transform);

    bool EmitParticles(const Handle<ParticleEmitter>& emitter, unsigned count);
    // Queues the emitter's current particle count; false for no entry or a gone emitter.
    bool BurstParticles(const Handle<ParticleEmitter>& emitter);
    void EmitAllParticles(unsigned count);
    void BurstAllParticles();
    unsigned HasCommands() const { return Commands.empty() ? 0u : 1u; }
    // The command on top of the stack; an empty command when there is none.
    EmitCmd PopCommand();

    void ResetLoop(const Handle<ParticleEmitter>& emitter);
    void ResetAllLoops();
    // The entry's dirty word; 0 when no entry holds the emitter.
    unsigned GetDirtyFlags(const Handle<ParticleEmitter>& emitter) const;
    void Clean();

    Handle<Class> GetType() const override;

    // Brings each entry's subscription up to date with its "Emitter" after an
    // in-place change: the old emitter is left, the new one joined and the
    // entry's word fully set. The system calls it before each push.
    void i_SyncSubscriptions();
    std::vector<ParticleEmitterEntry>& i_GetEntries() { return Emitters; }
    std::vector<ParticleEmitterEntry>::iterator i_InsertEntry(std::vector<ParticleEmitterEntry>::iterator position,
                                                              const ParticleEmitterEntry& entry);
    std::vector<ParticleEmitterEntry>::iterator i_EraseEntry(std::vector<ParticleEmitterEntry>::iterator position);

private:
    void i_OnNumParticlesChanged(ParticleEmitter* emitter);
    void i_OnParticleDefinitionChanged(ParticleEmitter* emitter);
    void i_Bind();
    void i_Subscribe(ParticleEmitterEntry& entry);
    void i_Unsubscribe(ParticleEmitterEntry& entry);
    int i_Find(const ParticleEmitter* emitter) const;

    std::vector<ParticleEmitterEntry> Emitters;
    std::vector<EmitCmd> Commands;
    std::vector<unsigned> DirtyFlags;
    ParticleEmitterCallback NumParticlesCallback;
    ParticleEmitterCallback ParticleDefinitionCallback;
};
}
