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
    void CalculateAABB() override { ComputeBounds(Vertices.data()); }
    const void* GetRawVertexData() const override { return Vertices.empty() ? nullptr : Vertices.data(); }
};
}
