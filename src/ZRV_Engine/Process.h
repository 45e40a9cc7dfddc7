/*
 * Gives passes a common interface, so that their owner can set them up, switch them and run them
 * alike. The configuration, managers and frustum are borrowed pointers that must outlive the pass
 * and be set before Render.
 */
#pragma once

#include "ZRV_Engine/Frustum.h"
#include "ZRV_Engine/RenderManagers.h"
#include "ZRV_Engine/ZRVConfig.h"

struct ID3D11DeviceContext;

namespace ZRV_CORE
{
// Base of every pass: the configuration copy, the managers and the camera planes.
class Process
{
public:
    virtual ~Process() = default;
    virtual void Render() = 0;

    void SetRenderConfig(ZRV_Engine::ZRVConfig* config) { m_Config = config; }
    void SetRenderManager(RenderManagers* managers, ZRV_Engine::Frustum* frustum)
    {
        m_Managers = managers;
        m_Frustum = frustum;
    }
    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }

protected:
    ID3D11DeviceContext* GetContext() const;

    // Not tested here: the caller of Render has to check it.
    bool m_Active = true;
    ZRV_Engine::ZRVConfig* m_Config = nullptr;
    RenderManagers* m_Managers = nullptr;
    ZRV_Engine::Frustum* m_Frustum = nullptr;
};
}
