/*
 * Groups an emitter's material, emission and drawing settings, with defaults of no particles, no
 * looping and no GPU emission.
 */
#pragma once

#include "ZRV_Engine/EmitterType.h"
#include "ZRV_Engine/Material2D.h"
#include "ZRV_Engine/RenderModel2D.h"

#include <cstdint>

namespace ZRV_Engine
{
// An emitter's settings as one record.
struct EmitterBluePrint
{
    Material2D Material;
    float Reserved[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Being an interval, a smaller value means more frequent emissions: 0.5 stands for two a
    // second.
    float EmissionRate = 0.0f; // seconds between emissions
    unsigned ParticlesPerEmission = 0;
    unsigned EmissionMod = 1;
    unsigned ParticleCount = 0;
    std::uint32_t Reserved1 = 0;
    float Damping = 1.0f;
    std::uint32_t Reserved2 = 0;
    ::ZRV_Engine::BlendType BlendType = 0;
    ::ZRV_Engine::RenderType RenderType = 0;
    ::ZRV_Engine::MeshType MeshType = 0;
    bool Loop = false;
    bool IsGpuEmitter = false;
};
}
