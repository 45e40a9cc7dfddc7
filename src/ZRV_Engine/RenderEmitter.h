/*
 * Holds an emitter's settings and declares its simulation. SetParticleCount and
 * SetEmitterBluePrint also ask the particle manager for a pool, so one of them has to run with a
 * manager present before Update can do anything; most other setters just change values that the
 * next Update or emission reads. The manager, as a friend, stores the resource id through which
 * the emitter later finds its buffer. Shape setters also resize the bounds, whose centre comes
 * from the world matrix.
 */
#pragma once

#include "ZRV_Engine/EmitterBluePrint.h"
#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/ParticleBluePrint.h"
#include "ZRV_Engine/Renderable.h"

#include <string>

namespace ZRV_CORE
{
// Forward declarations are enough because this header uses these types only by pointer, by
// reference or as a friend.
class CPUParticleBuffer;
class ParticleManager;
struct Particle;
}

namespace ZRV_Engine
{
// A particle emitter; its particle pool lives in the particle manager.
class RenderEmitter : public Renderable
{
public:
    const Matrix4& GetWorldMatrix() const { return m_WorldMatrix; }
    // The name points into this emitter's own copy.
    Material2D GetMaterial2D() const { return {m_TextureName.c_str(), m_EmitterBluePrint.Material.Factor}; }
    unsigned GetParticleCount() const { return m_EmitterBluePrint.ParticleCount; }
    float GetEmissionRate() const { return m_EmitterBluePrint.EmissionRate; }
    unsigned GetEmissionMod() const { return m_EmitterBluePrint.EmissionMod; }
    unsigned GetParticlesPerEmission() const { return m_EmitterBluePrint.ParticlesPerEmission; }
    bool GetLoop() const { return m_EmitterBluePrint.Loop; }
    float GetDamping() const { return m_EmitterBluePrint.Damping; }
    // After SetMaterial2D or SetEmitterBluePrint the record's texture name is null; read the name
    // through GetMaterial2D.
    const EmitterBluePrint& GetEmitterBluePrint() const { return m_EmitterBluePrint; }
    const ParticleBluePrint& GetParticleBluePrint() const { return m_ParticleBluePrint; }
    float GetDeltaTime() const { return m_DeltaTime; }
    float GetCurrentTime() const { return m_CurrentTime; }
    float GetRadius() const { return m_Radius; }
    const Vector3& GetHalfSize() const { return m_HalfSize; }
    const Vector3& GetRectCenter() const { return m_RectCenter; }
    const Vector3& GetStartPoint() const { return m_StartPoint; }
    const Vector3& GetEndPoint() const { return m_EndPoint; }
    EmitterType GetEmitterType() const { return m_EmitterType; }
    RenderType GetEmitterRenderType() const { return m_EmitterBluePrint.RenderType; }
    BlendType GetEmitterBlendType() const { return m_EmitterBluePrint.BlendType; }
    MeshType GetEmitterMeshType() const { return m_EmitterBluePrint.MeshType; }
    bool GetIsGpuEmitter() const { return m_EmitterBluePrint.IsGpuEmitter; }
    AABB GetAABB() const { return m_Bounds; }
    int GetResourceId() const { return m_ResourceId; }
    const Vector2& GetGpuParameters() const { return m_GpuParameters; }
    // Points at the four floats inside this emitter, so it is valid only as long as the emitter
    // stays where it is.
    const float* GetGpuValues() const { return m_GpuValues; }

    // Its translation becomes the emitter position (the bounds centre).
    void SetWorldMatrix(const Matrix4& world);
    // Copies the name: the caller's text may go before the emitter is drawn.
    void SetMaterial2D(const Material2D& material);
    // Stores the count and asks the particle manager for a pool.
    void SetParticleCount(unsigned count);
    void SetEmitterBluePrint(const EmitterBluePrint& blueprint);
    // Live particles keep the start and end values they drew, but Update takes the Animated flags
    // and interpolators from the new blueprint at once.
    void SetParticleBluePrint(const ParticleBluePrint& blueprint) { m_ParticleBluePrint = blueprint; }
    // Time already gathered is kept, so lowering the rate below it makes the next Update emit.
    void SetEmissionRate(float rate) { m_EmitterBluePrint.EmissionRate = rate; }
    void SetEmissionMod(unsigned mod) { m_EmitterBluePrint.EmissionMod = mod; }
    void SetParticlesPerEmission(unsigned count) { m_EmitterBluePrint.ParticlesPerEmission = count; }
    // With Loop on, slots of dead particles are used again; with it off, each slot emits once
    // until Reset.
    void SetLoop(bool loop) { m_EmitterBluePrint.Loop = loop; }
    void SetDamping(float damping) { m_EmitterBluePrint.Damping = damping; }
    // Update works from its own argument and does not read this value or the current time below.
    void SetDeltaTime(float dt) { m_DeltaTime = dt; }
    void SetCurrentTime(float time) { m_CurrentTime = time; }
    // Switching to true stops Update entirely, leaving any CPU particles in the buffer as they
    // are.
    void SetIsGpuEmitter(bool gpu) { m_EmitterBluePrint.IsGpuEmitter = gpu; }
    // Leaves the bounds alone; call the setter of the new shape afterwards so that they match it.
    void SetEmitterType(EmitterType type) { m_EmitterType = type; }
    void SetEmitterRenderType(RenderType type) { m_EmitterBluePrint.RenderType = type; }
    void SetEmitterBlendType(BlendType type) { m_EmitterBluePrint.BlendType = type; }
    void SetEmitterMeshtype(MeshType type) { m_EmitterBluePrint.MeshType = type; }
    // Radius r: bounds half extents (r, r, r).
    void SetRadius(float radius);
    // Bounds half extents h.
    void SetHalfSize(const Vector3& halfSize);
    // Shifts where et_Rectangle particles appear, before the world matrix is applied; the bounds
    // do not change.
    void SetRectCenter(const Vector3& centre) { m_RectCenter = centre; }
    // Bounds half extents: the largest absolute component of (end - start) / 2 on every axis.
    void SetStartPoint(const Vector3& start);
    void SetEndPoint(const Vector3& end);
    void SetLine(const Vector3& start, const Vector3& end);

    void Update(float dt);
    // Can be called directly for a burst: it neither reads nor resets the emission timer.
    void EmitParticles(unsigned count);
    void Reset();

protected:
    // Lets the manager call the protected SetResourceId.
    friend class ZRV_CORE::ParticleManager;
    void SetResourceId(int id) { m_ResourceId = id; }
    void GeneratePosition(ZRV_CORE::Particle& particle, const ParticleBluePrint& blueprint);

private:
    void UpdateLineBounds();
    ZRV_CORE::CPUParticleBuffer* GetBuffer() const;

    Vector2 m_GpuParameters;
    float m_GpuValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Matrix4 m_WorldMatrix;
    std::string m_TextureName;
    // Half extents of 10 apply until a radius, half size or line is set.
    AABB m_Bounds{Vector3(), Vector3(10.0f, 10.0f, 10.0f)};
    EmitterBluePrint m_EmitterBluePrint;
    ParticleBluePrint m_ParticleBluePrint;
    float m_DeltaTime = 0.0f;
    float m_CurrentTime = 0.0f;
    // Time gathered since the last batch, in the unit of the dt passed to Update.
    float m_EmissionAccumulator = 0.0f;
    // Stays -1 until the particle manager assigns an id.
    int m_ResourceId = -1;
    EmitterType m_EmitterType = et_Radius;
    // At the default 0 an et_Radius emitter places its particles at its own origin, plus the
    // blueprint offset.
    float m_Radius = 0.0f;
    // All shape values are kept whatever the emitter type, so switching the type back finds them
    // unchanged.
    Vector3 m_StartPoint;
    Vector3 m_EndPoint;
    Vector3 m_RectCenter;
    Vector3 m_HalfSize;
};
}
