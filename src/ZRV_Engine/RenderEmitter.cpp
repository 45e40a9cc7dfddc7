/*
 * Runs the CPU side of a particle emitter. Update ages, animates and moves the live particles,
 * then starts a new batch once enough time has gathered; EmitParticles fills free slots with
 * values drawn from the particle blueprint, and GeneratePosition places each new particle in the
 * world. The particles sit in a buffer that the particle manager hands out by resource id, and
 * without a manager or buffer these steps do nothing. A slot's RemainingLife doubles as its state,
 * with marker values for never emitted and dead. The shape setters keep the bounds in step with
 * the shape.
 */
#include "ZRV_Engine/RenderEmitter.h"

#include "ZRV_Engine/CPUParticleBuffer.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Math/Random.h"
#include "ZRV_Engine/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace ZRV_Engine
{
void RenderEmitter::SetWorldMatrix(const Matrix4& world)
{
    m_WorldMatrix = world;
    // Elements 3, 7 and 11 hold the translation. Only the centre follows the matrix; the half
    // extents stay as the shape setters left them, whatever scale or rotation it contains.
    m_Bounds.Origin = Vector3(world.Elements[3], world.Elements[7], world.Elements[11]);
}

void RenderEmitter::SetParticleCount(unsigned count)
{
    // Stored first because the manager receives the whole emitter and can then read the new count
    // from it. Without a manager the count is kept but no pool is requested.
    m_EmitterBluePrint.ParticleCount = count;
    if (ZRV_CORE::ParticleManager* particles = ZRV_CORE::RenderSystem::GetParticleManager())
        particles->CreateCPUParticleResource(this);
}

void RenderEmitter::SetMaterial2D(const Material2D& material)
{
    // A std::string cannot be built from a null pointer, so a null name becomes an empty one.
    m_TextureName = material.TextureName != nullptr ? material.TextureName : "";
    // The record never keeps the caller's pointer; GetMaterial2D names the copy.
    m_EmitterBluePrint.Material = {nullptr, material.Factor};
}

void RenderEmitter::SetEmitterBluePrint(const EmitterBluePrint& blueprint)
{
    // The texture name has to be copied before the record is assigned, because the assignment
    // brings in the caller's pointer, which is then cleared. A blueprint with a null name empties
    // the stored name, and that includes one read back through GetEmitterBluePrint.
    SetMaterial2D(blueprint.Material);
    m_EmitterBluePrint = blueprint;
    m_EmitterBluePrint.Material.TextureName = nullptr;
    if (ZRV_CORE::ParticleManager* particles = ZRV_CORE::RenderSystem::GetParticleManager())
        particles->CreateCPUParticleResource(this);
}

void RenderEmitter::SetRadius(float radius)
{
    m_Radius = radius;
    m_Bounds.HalfExtents = Vector3(radius, radius, radius);
}

void RenderEmitter::SetHalfSize(const Vector3& halfSize)
{
    m_HalfSize = halfSize;
    m_Bounds.HalfExtents = halfSize;
}

void RenderEmitter::SetStartPoint(const Vector3& start)
{
    m_StartPoint = start;
    UpdateLineBounds();
}

void RenderEmitter::SetEndPoint(const Vector3& end)
{
    m_EndPoint = end;
    UpdateLineBounds();
}

void RenderEmitter::SetLine(const Vector3& start, const Vector3& end)
{
    m_StartPoint = start;
    m_EndPoint = end;
    UpdateLineBounds();
}

void RenderEmitter::UpdateLineBounds()
{
    // Start (0, 0, 0) and end (4, -10, 2) give half (2, -5, 1), so m is 5 and the half extents are
    // (5, 5, 5). The absolute values make the result the same when the end points are swapped.
    const Vector3 half = (m_EndPoint - m_StartPoint) * 0.5f;
    const float m = std::max({std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)});
    m_Bounds.HalfExtents = Vector3(m, m, m);
}

namespace
{
// Only Type 1 draws a random number; any other Type returns Start and leaves the generator alone,
// so changing a range's Type also shifts the draws that follow it.
template <class T>
T Draw(const ParticleRange<T>& range)
{
    return range.Type == 1 ? ZRV_Math::RandomRange(range.Start, range.End) : range.Start;
}

// A property without interpolator changes linearly.
template <class T>
void Animate(const ParticleProperty<T>& property, const T& from, const T& to, float t, T& current)
{
    // A static property is left untouched here, which is why Begin has to give it a value first.
    if (!property.Animated)
        return;
    // Without an interpolator, from 2 to 6 at t = 0.25 gives 2 + 4 * 0.25 = 3.
    current = property.Interpolator ? property.Interpolator(from, to, t) : from + (to - from) * t;
}

// Sets the start value for static properties, then evaluates the curve at 0, since a custom
// interpolator need not return from there.
template <class T>
void Begin(const ParticleProperty<T>& property, const T& from, const T& to, T& current)
{
    current = from;
    Animate(property, from, to, 0.0f, current);
}
}

// Looks the buffer up on every call instead of caching it, so a pool recreated by SetParticleCount
// or SetEmitterBluePrint is picked up at the next use.
ZRV_CORE::CPUParticleBuffer* RenderEmitter::GetBuffer() const
{
    ZRV_CORE::ParticleManager* particles = ZRV_CORE::RenderSystem::GetParticleManager();
    return particles ? particles->GetCPUParticleBuffer(m_ResourceId) : nullptr;
}

void RenderEmitter::Update(float dt)
{
    // Returns before the accumulator too, so no emission time gathers while the emitter is marked
    // as a GPU one.
    if (m_EmitterBluePrint.IsGpuEmitter)
        return;
    ZRV_CORE::CPUParticleBuffer* buffer = GetBuffer();
    if (!buffer)
        return;
    const ParticleBluePrint& bp = m_ParticleBluePrint;
    // The wanted count and the buffer's capacity can differ, for instance when the count was
    // stored without a manager; the smaller one keeps the loop inside both.
    const unsigned slots = std::min(m_EmitterBluePrint.ParticleCount, buffer->GetCapacity());
    ZRV_CORE::Particle* particles = buffer->GetParticles();
    for (unsigned i = 0; i < slots; ++i)
    {
        ZRV_CORE::Particle& p = particles[i];
        if (!p.IsAlive())
            continue;
        // A life of 0 has already ended: its final values.
        const float t = p.TotalLife != 0.0f ? (p.TotalLife - p.RemainingLife) / p.TotalLife : 1.0f;
        // t comes from the life left before this step: total 4 with 3 remaining gives 0.25, and a
        // new particle's first update uses 0.
        Animate(bp.Color, p.InitialColor, p.FinalColor, t, p.CurrentColor);
        Animate(bp.Acceleration, p.InitialAcceleration, p.FinalAcceleration, t, p.CurrentAcceleration);
        Animate(bp.Torque, p.InitialTorque, p.FinalTorque, t, p.CurrentTorque);
        Animate(bp.Scale, p.InitialScale, p.FinalScale, t, p.CurrentScale);
        Animate(bp.Opacity, p.InitialOpacity, p.FinalOpacity, t, p.CurrentOpacity);
        // Velocity is updated before position, so the move already uses the new speed. Damping is
        // a factor per call, not scaled by dt: speed 10, acceleration 2, dt 0.5 and damping 0.9
        // give (10 + 1) * 0.9 = 9.9, a move of 4.95.
        p.LinearVelocity += p.CurrentAcceleration * dt;
        p.LinearVelocity *= m_EmitterBluePrint.Damping;
        p.AngularVelocity += p.CurrentTorque * dt;
        p.Position += p.LinearVelocity * dt;
        p.Rotation += p.AngularVelocity * dt;
        p.RemainingLife -= dt;
        // The exact marker matters: EmitParticles compares RemainingLife with k_Dead by equality,
        // so a leftover such as -0.01 would never be found as a free slot.
        if (p.RemainingLife <= 0.0f)
            p.TotalLife = p.RemainingLife = ZRV_CORE::Particle::k_Dead;
    }
    m_EmissionAccumulator += dt;
    // EmissionRate acts as the interval between batches, in the unit of dt, so a larger value
    // emits less often.
    if (m_EmissionAccumulator >= m_EmitterBluePrint.EmissionRate)
    {
        // The surplus is dropped, not carried over: with a rate of 0.1 and a dt of 0.25, one batch
        // starts and 0.15 is lost. An Update therefore starts at most one batch.
        m_EmissionAccumulator = 0.0f;
        // Comes after the loop, so new particles first age and move in the next Update. A mod of 2
        // with 5 per emission asks for 10.
        EmitParticles(m_EmitterBluePrint.EmissionMod * m_EmitterBluePrint.ParticlesPerEmission);
    }
}

void RenderEmitter::EmitParticles(unsigned count)
{
    ZRV_CORE::CPUParticleBuffer* buffer = GetBuffer();
    if (!buffer)
        return;
    const ParticleBluePrint& bp = m_ParticleBluePrint;
    const unsigned slots = std::min(m_EmitterBluePrint.ParticleCount, buffer->GetCapacity());
    ZRV_CORE::Particle* particles = buffer->GetParticles();
    unsigned next = 0;
    for (unsigned n = 0; n < count; ++n)
    {
        // Slots before next are all in use, so the search resumes there.
        while (next < slots && !(particles[next].RemainingLife == ZRV_CORE::Particle::k_NeverEmitted ||
                                 (m_EmitterBluePrint.Loop && particles[next].RemainingLife == ZRV_CORE::Particle::k_Dead)))
            ++next;
        // The pool is full: the rest of the request is dropped, not queued for later.
        if (next >= slots)
            return;
        ZRV_CORE::Particle& p = particles[next];
        // This order fixes the sequence of random draws.
        p.InitialColor = Draw(bp.Color.Initial);
        p.LinearVelocity = Draw(bp.LinearVelocity);
        p.AngularVelocity = Draw(bp.AngularVelocity);
        p.InitialAcceleration = Draw(bp.Acceleration.Initial);
        p.InitialTorque = Draw(bp.Torque.Initial);
        p.InitialScale = Draw(bp.Scale.Initial);
        p.InitialOpacity = Draw(bp.Opacity.Initial);
        p.Rotation = Draw(bp.Rotation);
        // One draw fills both fields, so the life fraction in Update starts at 0.
        p.TotalLife = p.RemainingLife = Draw(bp.Life);
        // The Lifetime ranges give the values reached at the end of life.
        p.FinalColor = Draw(bp.Color.Lifetime);
        p.FinalAcceleration = Draw(bp.Acceleration.Lifetime);
        p.FinalTorque = Draw(bp.Torque.Lifetime);
        p.FinalScale = Draw(bp.Scale.Lifetime);
        p.FinalOpacity = Draw(bp.Opacity.Lifetime);
        // A particle shows its own values from its first frame: a static one
        // keeps what it drew for its whole life, an animated one starts its curve.
        Begin(bp.Color, p.InitialColor, p.FinalColor, p.CurrentColor);
        Begin(bp.Acceleration, p.InitialAcceleration, p.FinalAcceleration, p.CurrentAcceleration);
        Begin(bp.Torque, p.InitialTorque, p.FinalTorque, p.CurrentTorque);
        Begin(bp.Scale, p.InitialScale, p.FinalScale, p.CurrentScale);
        Begin(bp.Opacity, p.InitialOpacity, p.FinalOpacity, p.CurrentOpacity);
        // The world matrix is applied once, at birth; moving the emitter later does not carry
        // along particles already emitted.
        GeneratePosition(p, bp);
    }
}

void RenderEmitter::GeneratePosition(ZRV_CORE::Particle& particle, const ParticleBluePrint& blueprint)
{
    switch (m_EmitterType)
    {
    case et_Radius:
        // The limits are opposite corners of a cube with half side m_Radius, not a sphere.
        particle.Position = ZRV_Math::RandomRange(Vector3(-m_Radius, -m_Radius, -m_Radius),
                                                  Vector3(m_Radius, m_Radius, m_Radius));
        break;
    case et_Line:
        particle.Position = (m_EndPoint - m_StartPoint) * ZRV_Math::RandomRange(0.0f, 1.0f);
        break;
    case et_Rectangle:
        particle.Position = ZRV_Math::RandomRange(-m_HalfSize, m_HalfSize) + m_RectCenter;
        break;
    default:
        break;
    }
    // Added before the matrix is applied, so the offset turns and scales with the emitter.
    particle.Position += Draw(blueprint.Offset);
    particle.Position = m_WorldMatrix * particle.Position;
}

// Marks the slots as never emitted, which frees them even when Loop is off. The emission
// accumulator keeps its value, so the next batch is not delayed.
void RenderEmitter::Reset()
{
    ZRV_CORE::CPUParticleBuffer* buffer = GetBuffer();
    if (!buffer)
        return;
    const unsigned slots = std::min(m_EmitterBluePrint.ParticleCount, buffer->GetCapacity());
    for (unsigned i = 0; i < slots; ++i)
        buffer->GetParticles()[i].TotalLife = buffer->GetParticles()[i].RemainingLife =
            ZRV_CORE::Particle::k_NeverEmitted;
}
}
