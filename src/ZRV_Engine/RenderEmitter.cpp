#include "ZRV_Engine/RenderEmitter.h"

#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace ZRV_Engine
{
void RenderEmitter::SetWorldMatrix(const Matrix4& world)
{
    m_WorldMatrix = world;
    m_Bounds.Origin = Vector3(world.Elements[3], world.Elements[7], world.Elements[11]);
}

void RenderEmitter::SetParticleCount(unsigned count)
{
    m_EmitterBluePrint.ParticleCount = count;
    if (ZRV_CORE::ParticleManager* particles = ZRV_CORE::RenderSystem::GetParticleManager())
        particles->CreateCPUParticleResource(this);
}

void RenderEmitter::SetEmitterBluePrint(const EmitterBluePrint& blueprint)
{
    m_EmitterBluePrint = blueprint;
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
    const Vector3 half = (m_EndPoint - m_StartPoint) * 0.5f;
    const float m = std::max({std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)});
    m_Bounds.HalfExtents = Vector3(m, m, m);
}

// The particle simulation comes with the particle drawing.
void RenderEmitter::Update(float)
{
}

void RenderEmitter::EmitParticles(unsigned)
{
}

void RenderEmitter::Reset()
{
}
}
