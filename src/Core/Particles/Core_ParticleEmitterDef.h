/*
 * Holds the settings a new emitter starts with, so a default one loops and emits one alpha-blended
 * particle at a time.
 */
#pragma once

#include "Core/Core_Handle.h"
#include "Core/Particles/Core_ParticleDef.h"
#include "Core/Particles/Core_ParticleEmitterTypeData.h"
#include "Core/Resources/Core_Texture.h"

namespace Vireo
{
// The construction record of a particle emitter resource.
struct ParticleEmitterDef
{
    ParticleEmitterDef();

    unsigned int NumParticles = 100;
    // In seconds, as the resource's setter takes it.
    float EmissionRate = 0.25f;
    unsigned int EmissionAmount = 1;
    float Damping = 1.0f;
    bool Loop = true;
    Handle<Vireo::Texture> Texture;
    ParticleBlendType BlendType = pbt_Alpha;
    ParticleRenderType RenderType = prt_Color;
    ParticleMeshType MeshType = pmt_Texture;
    ParticleEmitterType EmitterType = pet_Sphere;
    // Read through the view EmitterType names.
    ParticleEmitterTypeData EmitterTypeData;
    ParticleDef ParticleDefinition;
};
}
