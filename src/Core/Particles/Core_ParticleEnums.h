/*
 * Numbers the particle settings; range, render and mesh values reach the renderer unchanged, while
 * blend and emitter types are translated by the particle system.
 */
#pragma once

namespace Vireo
{
enum ParticleRangeType : int
{
    prt_Single = 0,
    prt_Range = 1,
};

enum ParticleBlendType : int
{
    pbt_Alpha = 0,
    pbt_Additive = 1,
    pbt_None = 2,
};

enum ParticleRenderType : int
{
    prt_Color = 0,
    prt_Lighting = 1,
    prt_Emissive = 2,
};

enum ParticleMeshType : int
{
    pmt_Texture = 0,
    pmt_TextureBillboard = 1,
    pmt_TextureGUI = 2,
    pmt_Mesh = 3,
};

enum ParticleEmitterType : int
{
    pet_Sphere = 0,
    pet_AABB = 1,
    pet_Line = 2,
};
}
