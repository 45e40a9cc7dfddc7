#pragma once

#include "ZRV_Engine/Mesh.h"

namespace ZRV_CORE
{
// Skinned geometry: 88-byte vertices, read from skinned model files (no index block).
class AnimationMesh : public Mesh
{
public:
    AnimationMesh();
    void Destroy() override { DestroyGeometry(); }
    bool LoadModel(const char* filePath) override;
    // The same reader over a file held in memory; `name` only appears in messages.
    bool LoadModelFromMemory(const void* data, size_t size, const char* name);
    // Also what skinning can make of the vertices (the two fields below).
    void CalculateAABB() override;
    const void* GetRawVertexData() const override { return Vertices.empty() ? nullptr : Vertices.data(); }

    // Set when every weight on a palette bone is at least 0 and each vertex's
    // weights add up to at most 1: a skinned vertex then lies in the hull of
    // its bones' images of the box and the origin.
    bool SkinWeightsConvex = false;
    // The largest palette index (below 80) that carries weight; -1 for none.
    int HighestSkinBone = -1;
};
}
