#pragma once

namespace Vireo
{
struct ParticleEmitterSphere
{
    float Radius = 0.0f;
};

struct ParticleEmitterAABB
{
    float CenterX = 0.0f, CenterY = 0.0f, CenterZ = 0.0f;
    float HalfWidth = 0.0f, HalfHeight = 0.0f, HalfDepth = 0.0f;
};

struct ParticleEmitterLine
{
    float StartX = 0.0f, StartY = 0.0f, StartZ = 0.0f;
    float EndX = 0.0f, EndY = 0.0f, EndZ = 0.0f;
};

// Three views of one emission volume; the emitter's type says which is meant.
// Writing one view overwrites the leading floats of the others.
union ParticleEmitterTypeData
{
    ParticleEmitterTypeData() : LineData() {}

    ParticleEmitterSphere SphereData;
    ParticleEmitterAABB AABBData;
    ParticleEmitterLine LineData;
};
}
