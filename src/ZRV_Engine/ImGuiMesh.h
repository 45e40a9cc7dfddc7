#pragma once

#include "ZRV_Engine/Mesh.h"

#include <string>

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11DeviceContext;

namespace ZRV_CORE
{
// The interface's vertices: the caller's array of 36-byte vertices and its GPU
// copy. The mesh's vertex count is the capacity; no file, bounds or CPU copy.
class ImGuiMesh : public Mesh
{
public:
    static constexpr unsigned k_Stride = 36;

    ImGuiMesh(void* vertices, unsigned capacity);
    bool CreateVertexBuffer(ID3D11Device* device);
    // Copies the current count (clamped to the capacity) into the GPU buffer.
    void UpdateBuffer(ID3D11DeviceContext* context);
    // Releases the buffers and forgets the caller's array.
    void Destroy() override;
    // Interface vertices come from the caller, never from a file.
    bool LoadModel(const char*) override { return false; }
    void CalculateAABB() override {}
    const void* GetRawVertexData() const override { return nullptr; }

    void SetCurrentVertexCount(unsigned count) { m_CurrentVertexCount = count; }
    unsigned GetCurrentVertexCount() const { return m_CurrentVertexCount; }
    unsigned GetCapacity() const { return VertexCount; }
    // The name is copied: callers may pass temporaries. Null clears it.
    void SetTextureName(const char* name)
    {
        m_HasTextureName = name != nullptr;
        m_TextureName = name ? name : "";
    }
    const char* GetTextureName() const { return m_HasTextureName ? m_TextureName.c_str() : nullptr; }
    ID3D11Buffer* GetVertexBuffer() const { return VertexBuffer; }

private:
    std::string m_TextureName;
    bool m_HasTextureName = false;
    unsigned m_CurrentVertexCount = 0;
    void* m_RawVertices = nullptr;
};
}
