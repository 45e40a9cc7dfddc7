/*
 * Allocates and frees the particle tier's memory: a zeroed float array on the CPU, a dynamic
 * structured buffer of the same size with a view over it, and a fixed index buffer that turns each
 * record into a quad. Create builds them in that order because the array supplies the buffer's
 * first contents and the view needs the buffer. Destroy undoes it all and also runs at the start
 * of Create.
 */
#include "ZRV_Engine/CPUParticleResource.h"

#include "D3D11/D3D11.h"
#include "ZRV_Engine/SafeRelease.h"

#include <cstdint>
#include <vector>

namespace ZRV_CORE
{
// Returns false at the first failed step and keeps what was already made, so the caller still has
// Destroy to call after a failure.
bool CPUParticleResource::Create(ID3D11Device* device, unsigned capacity)
{
    Destroy();
    m_Capacity = capacity;
    // 48 bytes per record are 12 floats, so a capacity of 100 gives 1200 floats, all zero through
    // the trailing parentheses.
    m_Staging = new float[size_t(capacity) * (k_RecordSize / 4)]();

    D3D11_BUFFER_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.ByteWidth = capacity * k_RecordSize;
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    desc.StructureByteStride = k_RecordSize;
    D3D11_SUBRESOURCE_DATA data;
    ZeroMemory(&data, sizeof(data));
    data.pSysMem = m_Staging;
    if (FAILED(device->CreateBuffer(&desc, &data, &m_InstanceBuffer)))
        return false;

    D3D11_SHADER_RESOURCE_VIEW_DESC view;
    ZeroMemory(&view, sizeof(view));
    // A structured buffer view must have an unknown format; the element size comes from
    // StructureByteStride.
    view.Format = DXGI_FORMAT_UNKNOWN;
    view.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    view.Buffer.FirstElement = 0;
    view.Buffer.NumElements = capacity;
    if (FAILED(device->CreateShaderResourceView(m_InstanceBuffer, &view, &m_View)))
        return false;

    // Two triangles over the four corners the vertex shader builds for particle k.
    std::vector<std::uint32_t> indices(size_t(capacity) * 6);
    for (std::uint32_t k = 0; k < capacity; ++k)
    {
        // Particle 1 gets 7, 6, 4 and 7, 4, 5: its corners are vertices 4 to 7.
        std::uint32_t* i = &indices[size_t(k) * 6];
        i[0] = 4 * k + 3;
        i[1] = 4 * k + 2;
        i[2] = 4 * k;
        i[3] = 4 * k + 3;
        i[4] = 4 * k;
        i[5] = 4 * k + 1;
    }
    D3D11_BUFFER_DESC indexDesc;
    ZeroMemory(&indexDesc, sizeof(indexDesc));
    indexDesc.ByteWidth = capacity * 6 * sizeof(std::uint32_t);
    indexDesc.Usage = D3D11_USAGE_DEFAULT;
    indexDesc.BindFlags = D3D11_BIND_INDEX_BUFFER;
    data.pSysMem = indices.data();
    return !FAILED(device->CreateBuffer(&indexDesc, &data, &m_IndexBuffer));
}

void CPUParticleResource::Destroy()
{
    SafeRelease(m_View);
    SafeRelease(m_InstanceBuffer);
    SafeRelease(m_IndexBuffer);
    delete[] m_Staging;
    m_Staging = nullptr;
    m_Capacity = 0;
}
}
