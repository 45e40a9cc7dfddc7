#include "ZRV_Engine/AnimationMesh.h"

#include "ZRV_Engine/Vertex.h"

namespace ZRV_CORE
{
AnimationMesh::AnimationMesh()
{
    VertexStride = k_SkinnedVertexSize;
}

bool AnimationMesh::LoadModel(const char* filePath)
{
    return LoadModelFromMemory(nullptr, 0, filePath);
}

bool AnimationMesh::LoadModelFromMemory(const void* data, size_t size, const char* name)
{
    return LoadModelFile(name, data, size, k_SkinnedVertexSize, false);
}
}
