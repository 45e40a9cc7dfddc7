#pragma once

#include "ZRV_Engine/BlendStateEnum.h"
#include "ZRV_Engine/ShaderNameEnum.h"
#include "ZRV_Engine/TextureTargetsEnum.h"

#include <vector>

struct ID3D11DeviceContext;

namespace ZRV_Engine
{
class RenderEmitter;
}

namespace ZRV_CORE
{
struct RenderManagers;

// The CPU particle steps the lighting pass (colour emitters) and the glow pass (emissive ones) share.
class CPUParticleRenderer
{
public:
    using EmitterList = std::vector<ZRV_Engine::RenderEmitter*>;

    // The registry's emitters of the render type, billboards first, then world quads, onto the target.
    static void ProcessCPUParticleEmitters(ID3D11DeviceContext* context, RenderManagers* managers, int renderType,
                                           TextureTargetsEnum target);
    static void RenderCPUParticles(ID3D11DeviceContext* context, RenderManagers* managers, EmitterList list,
                                   ShaderNameEnum slot, TextureTargetsEnum target);
    static void RenderCPUEmitter(ID3D11DeviceContext* context, RenderManagers* managers, const EmitterList& list,
                                 BlendStateEnum blend);
};
}
