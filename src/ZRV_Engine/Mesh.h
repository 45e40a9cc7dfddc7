#pragma once

#include "ZRV_Engine/Material3D.h"
#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/ModelSubset.h"

#include <cstdint>
#include <string>
#include <vector>

struct ID3D11Buffer;

namespace ZRV_CORE
{
// Geometry and materials of one model: CPU copies, GPU buffers, subsets and bounds.
class Mesh
{
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh();

    virtual void Destroy() = 0;
    // Replaces the mesh's contents with a model file's; false, printing one line
    // that names the file and the fault, when it cannot be read or is malformed
    // (the mesh is then left as it was).
    virtual bool LoadModel(const char* filePath) = 0;
    virtual void CalculateAABB() = 0;
    // The CPU vertex copy (stride bytes per vertex), or null.
    virtual const void* GetRawVertexData() const = 0;

    // Releases and clears both GPU buffers.
    void DestroyBuffers();
    // Releases both buffers and frees the CPU copies.
    void DestroyGeometry();
    // '?' anywhere: what follows the first one; otherwise modelPath + "\\" + name.
    static void BuildTextureName(std::string& textureName, std::string modelPath);

    ID3D11Buffer* VertexBuffer = nullptr;
    ID3D11Buffer* IndexBuffer = nullptr;
    uint32_t VertexCount = 0;
    uint32_t IndexCount = 0;
    uint32_t MaterialCount = 0;
    uint32_t VertexStride = 0;
    uint32_t VertexOffset = 0;
    std::vector<ModelSubset> Subsets;
    std::vector<ZRV_Engine::Material3D> Materials;
    Vector3 Center;
    Vector3 HalfExtents;
    // CPU copy of the vertices (VertexStride bytes each), kept after the GPU buffer is made.
    std::vector<uint8_t> Vertices;
    // CPU copy of the 32-bit indices (static model files and the built-in quads).
    std::vector<uint32_t> Indices;
    // The first 56 bytes of every vertex, kept only while the stride is larger.
    std::vector<uint8_t> StaticVertices;

    // Every vertex as a 56-byte static record, position first (the engine core
    // reads collision triangles at that stride), or null without vertices.
    const void* GetStaticVertexData() const;

protected:
    // Centroid and largest distance per axis over `VertexCount` vertices of `VertexStride` bytes.
    void ComputeBounds(const uint8_t* vertices);
    // The shared reader of static (with indices) and skinned (without) files:
    // from the file at `filePath`, or from `data` when it is not null (`filePath`
    // then only names it in messages).
    bool LoadModelFile(const char* filePath, const void* data, size_t size, uint32_t stride, bool withIndices);
};
}
