/*
 * Releases the compute shader object and leaves its SourcePath as it was.
 */
#include "ZRV_Engine/ComputeShaderData.h"

#include "ZRV_Engine/SafeRelease.h"

namespace ZRV_CORE
{
void ComputeShaderData::ReleaseShader()
{
    SafeRelease(ComputeShader);
}
}
