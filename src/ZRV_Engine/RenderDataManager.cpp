/*
 * Spreads renderables over their stores by type and computes the projection matrices for the
 * window. The add, remove and get calls choose the store with the same IsGlobalType test, so a
 * handle is valid only together with the type it was added under. Picking combines this data with
 * the camera and the resource manager from RenderSystem.
 */
#include "ZRV_Engine/RenderDataManager.h"

#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/RenderablePicker.h"

namespace ZRV_CORE
{
using namespace ZRV_Engine;

void RenderDataManager::CreateRenderDataManager(float width, float height, float screenNear, float screenDepth)
{
    m_ScreenDepth = screenDepth;
    m_ScreenNear = screenNear;
    // 45 degrees in radians, a quarter of pi.
    m_FieldOfView = 0.7853982f;
    m_AspectRatio = width / height;
    m_ScreenWidth = unsigned(width);
    m_ScreenHeight = unsigned(height);
    m_Projection = Matrix4::PerspectiveFovRH(m_FieldOfView, width / height, screenNear, screenDepth);
    m_Ortho = Matrix4::OrthogonalRH(width, height, 0.0f, 1.0f);
    m_InvProjection = m_Projection.Inversed();
    // Starts with empty stores, so handles from before this call must not be used again.
    m_ObjectData.Destroy();
    m_TerrainData.Destroy();
    m_GlobalData.Destroy();
}

// At 1600 x 900 an offset of 0.1 turns the ratio 1.778 into 1.878. The sum starts from the stored
// size on each call, so offsets do not add up, and an offset of 0 restores the plain ratio.
void RenderDataManager::AdjustFOV(float offset)
{
    const float width = float(m_ScreenWidth);
    const float height = float(m_ScreenHeight);
    m_Projection = Matrix4::PerspectiveFovRH(0.7853982f, width / height + offset, m_ScreenNear, m_ScreenDepth);
    m_Ortho = Matrix4::OrthogonalRH(width, height, m_ScreenNear, m_ScreenDepth);
    m_InvProjection = m_Projection.Inversed();
}

void RenderDataManager::RecreateProjectionMatricies(unsigned width, unsigned height, float offset)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    m_Projection = Matrix4::PerspectiveFovRH(0.7853982f + offset, float(width) / float(height), m_ScreenNear,
                                             m_ScreenDepth);
    m_Ortho = Matrix4::OrthogonalRH(float(width), float(height), m_ScreenNear, m_ScreenDepth);
    m_InvProjection = m_Projection.Inversed();
}

// Empties the stores but leaves the matrices and the screen size as they are.
void RenderDataManager::Destroy()
{
    m_ObjectData.Destroy();
    m_TerrainData.Destroy();
    m_GlobalData.Destroy();
}

int RenderDataManager::AddRenderable(RenderableType type)
{
    return IsGlobalType(type) ? m_GlobalData.AddRenderable(type) : m_ObjectData.AddRenderable(type);
}

void RenderDataManager::RemoveRenderable(RenderableType type, int handle)
{
    // The pool outlives the registry's moved copies, so it is freed here and not by the destructor.
    if (type == rt_Emitter)
        if (auto* emitter = static_cast<RenderEmitter*>(GetRenderable(type, handle)))
            if (ParticleManager* particles = RenderSystem::GetParticleManager())
                particles->ReleaseCPUParticleResource(emitter);
    if (IsGlobalType(type))
        m_GlobalData.RemoveRenderable(type, handle);
    else
        m_ObjectData.RemoveRenderable(type, handle);
}

Renderable* RenderDataManager::GetRenderable(RenderableType type, int handle)
{
    return IsGlobalType(type) ? m_GlobalData.GetRenderable(type, handle) : m_ObjectData.GetRenderable(type, handle);
}

Renderable* RenderDataManager::QueryRenderables(float x, float y)
{
    Camera* camera = RenderSystem::GetCamera();
    ResourceManager* resources = RenderSystem::GetResourceManager();
    // Picking needs both the camera and the resources, so before the renderer has started the
    // answer is null.
    if (!camera || !resources)
        return nullptr;
    return RenderablePicker(*this, *camera, *resources).Pick(x, y);
}
}
