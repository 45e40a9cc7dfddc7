#pragma once

#include "ZRV_Engine/Material3D.h"
#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/Mesh.h"

#include <string>
#include <vector>

struct ID3D11Device;
struct ID3D11DeviceContext;

namespace ZRV_CORE
{
// A drawable geometry: owns one mesh (made by CreateMesh) and its GPU buffers.
class Model
{
public:
    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    virtual ~Model();

    // Makes this class's empty mesh (replacing any earlier one).
    virtual void CreateMesh() = 0;
    // GPU buffers from the CPU copy; false when the device refuses one (no buffer is kept then).
    virtual bool CreateBuffers(ID3D11Device* device) = 0;
    // Frees the mesh with its buffers and CPU copies.
    virtual void Destroy();

    // The mesh's reader; false (printing why) when the file cannot be read.
    bool LoadModel(const char* filePath);
    void DestroyBuffers();
    // Binds vertex buffer, index buffer (when there is one) and triangle-list topology; draws nothing.
    void Render(ID3D11DeviceContext* context) const;
    void IASetPrimitiveTopology(ID3D11DeviceContext* context) const;
    void IASetVertexBuffer(ID3D11DeviceContext* context) const;
    void IASetIndexBuffer(ID3D11DeviceContext* context) const;

    std::string GetModelName() const { return m_Name; }
    void SetModelName(const std::string& name) { m_Name = name; }
    unsigned GetVertexCount() const;
    unsigned GetIndexCount() const;
    unsigned GetMaterialCount() const;
    const Mesh* GetMesh() const { return m_Mesh; }
    Mesh* GetMesh() { return m_Mesh; }
    const ModelSubset* GetModelSubset() const;
    const ZRV_Engine::Material3D* GetMaterials() const;
    AABB GetModelAABB() const;

    // Replaces the vector's contents with copies of the materials in order.
    void CopyMaterialData(std::vector<ZRV_Engine::Material3D>& outMaterials) const;
    // Deletes what the vector points to, then fills it with new copies the caller owns.
    void CopyMaterialData(std::vector<ZRV_Engine::Material3D*>& outMaterials) const;

    // An immutable (or, when `dynamic`, CPU-writable) vertex buffer holding `data`; null when refused.
    static ID3D11Buffer* CreateVertexBuffer(ID3D11Device* device, const void* data, size_t size, bool dynamic);
    static ID3D11Buffer* CreateIndexBuffer(ID3D11Device* device, const std::vector<uint32_t>& indices);

protected:
    // The immutable vertex buffer of the mesh's CPU vertices (none for an empty mesh).
    bool CreateMeshVertexBuffer(ID3D11Device* device);

    std::string m_Name;
    Mesh* m_Mesh = nullptr;
};
}
