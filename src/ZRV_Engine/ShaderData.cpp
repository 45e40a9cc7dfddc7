/*
 * Releases the slot's Direct3D objects but keeps SourcePaths, which a later reload reads.
 */
#include "ZRV_Engine/ShaderData.h"

#include "ZRV_Engine/SafeRelease.h"

namespace ZRV_CORE
{
void ShaderData::ReleaseShaders()
{
    SafeRelease(InputLayout);
    SafeRelease(VertexShader);
    SafeRelease(PixelShader);
    SafeRelease(GeometryShader);
    SafeRelease(HullShader);
}
}
