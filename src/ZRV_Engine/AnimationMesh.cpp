/*
 * Loads skinned vertices and derives, besides the bounding box, what their bone weights allow. A
 * successful load ends in CalculateAABB, which has to run again whenever the vertices change, or
 * the two skinning fields describe old data.
 */
#include "ZRV_Engine/AnimationMesh.h"

#include "ZRV_Engine/Vertex.h"

#include <algorithm>
#include <cstring>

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
    if (!LoadModelFile(name, data, size, k_SkinnedVertexSize, false))
        return false;
    CalculateAABB();
    return true;
}

void AnimationMesh::CalculateAABB()
{
    ComputeBounds(Vertices.data());
    // A shorter stride, as the built-in quads have, carries no weights, so the flag stays false
    // and the highest bone -1.
    SkinWeightsConvex = VertexStride >= k_SkinnedVertexSize && Vertices.size() >= size_t(VertexCount) * VertexStride;
    HighestSkinBone = -1;
    if (!SkinWeightsConvex)
        return;
    for (uint32_t v = 0; v < VertexCount; ++v)
    {
        float weights[4];
        uint32_t bones[4];
        // Weights and bone indices follow the plain vertex: 56 + 16 + 16 = 88 bytes.
        const uint8_t* record = Vertices.data() + size_t(v) * VertexStride + sizeof(Vertex);
        std::memcpy(weights, record, sizeof weights);
        std::memcpy(bones, record + sizeof weights, sizeof bones);
        // As the skinning shader: an index past the palette or a weight of 0 is no bone.
        float total = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            if (bones[i] >= 80 || weights[i] == 0.0f)
                continue;
            // The negated test also catches NaN, which passes the comparison with 0 above.
            if (!(weights[i] > 0.0f))
                SkinWeightsConvex = false;
            total += weights[i];
            HighestSkinBone = std::max(HighestSkinBone, int(bones[i]));
        }
        // The small slack absorbs rounding in weights meant to add up to 1.
        if (!(total <= 1.0f + 1e-4f))
            SkinWeightsConvex = false;
    }
}
}
