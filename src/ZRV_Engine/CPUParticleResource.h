/*
 * Holds the GPU objects and the CPU array for one particle capacity, and hands out plain pointers
 * that stay owned here. No destructor frees them, so Destroy must be called.
 */
#pragma once

#include <cstddef>

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11ShaderResourceView;

namespace ZRV_CORE
{
// One shared instance tier: the structured buffer the particle vertex shaders read.
class CPUParticleResource
{
public:
    // Bytes per particle record; Create sizes the array, buffer and stride from it.
    static constexpr unsigned k_RecordSize = 48;

    bool Create(ID3D11Device* device, unsigned capacity);
    void Destroy();

    ID3D11ShaderResourceView* GetView() const { return m_View; }
    ID3D11Buffer* GetInstanceBuffer() const { return m_InstanceBuffer; }
    ID3D11Buffer* GetIndexBuffer() const { return m_IndexBuffer; }
    float* GetStaging() const { return m_Staging; }
    unsigned GetCapacity() const { return m_Capacity; }

private:
    ID3D11ShaderResourceView* m_View = nullptr;
    ID3D11Buffer* m_InstanceBuffer = nullptr;
    ID3D11Buffer* m_IndexBuffer = nullptr;
    float* m_Staging = nullptr;
    unsigned m_Capacity = 0;
};
}
