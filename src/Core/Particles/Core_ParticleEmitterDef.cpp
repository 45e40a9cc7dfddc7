/*
 * Makes a sphere of radius one the default shape.
 */
#include "Core/Particles/Core_ParticleEmitterDef.h"

namespace Vireo
{
ParticleEmitterDef::ParticleEmitterDef()
{
    EmitterTypeData.SphereData.Radius = 1.0f;
}
}
