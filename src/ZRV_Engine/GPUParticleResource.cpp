/*
 * Sets the start state of a GPU-simulated particle system and owns its D3D11 objects. A vertex
 * buffer holds one constant record per particle, and two structured buffers hold the simulated
 * state, each with a view to read it and a view to write it. Both structured buffers start with
 * the same random data, so either can be the first one read. Swap exchanges the two sets, and
 * Destroy releases everything.
 */
#include "ZRV_Engine/GPUParticleResource.h"

#include "D3D11/D3D11.h"
#include "ZRV_Engine/SafeRelease.h"
#include "ZRV_Math/Random.h"

#include <tuple>
#include <utility>
#include <vector>

namespace ZRV_CORE
{
namespace
{
// A point of the ball of radius 400, drawn x, y, z until it falls inside.
void RandomBallPoint(float* out)
{
    // Drawing from the cube and rejecting what lies outside the ball keeps the points evenly
    // spread. A remainder of 7500 gives 2500 * 0.0002 * 400 = 200.
    for (;;)
    {
        float p[3];
        for (float& c : p)
            c = float((ZRV_Math::RandomInt() % 10000) - 5000) * 0.0002f * 400.0f;
        // 160000 is 400 squared, which saves a square root: (300, 300, 0) gives 180000 and is
        // drawn again.
        if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= 160000.0f)
        {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            return;
        }
    }
}
}

bool GPUParticleResource::CreateParticleVertexBuffer(ID3D11Device* device)
{
    std::vector<float> vertices(size_t(m_ParticleCount) * 4);
    for (size_t i = 0; i < m_ParticleCount; ++i)
    {
        vertices[i * 4 + 0] = 1.0f;
        vertices[i * 4 + 1] = 1.0f;
        vertices[i * 4 + 2] = 0.3f;
        vertices[i * 4 + 3] = 1.0f;
    }
    D3D11_BUFFER_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.ByteWidth = m_ParticleCount * 16;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    D3D11_SUBRESOURCE_DATA data;
    ZeroMemory(&data, sizeof(data));
    data.pSysMem = vertices.data();
    return !FAILED(device->CreateBuffer(&desc, &data, &m_VertexBuffer));
}

bool GPUParticleResource::CreateParticleUAVBuffers(ID3D11Device* device)
{
    std::vector<float> particles(size_t(m_ParticleCount) * 8);
    const unsigned half = m_ParticleCount / 2;
    for (unsigned i = 0; i < m_ParticleCount; ++i)
    {
        float* p = &particles[size_t(i) * 8];
        RandomBallPoint(p);
        // The particles form two overlapping balls centred at x = 200 and x = -200, and the halves
        // get opposite signs in p[6]. With an odd count the second ball gets the extra particle.
        p[0] += i < half ? 200.0f : -200.0f;
        p[3] = 100000000.0f;
        p[4] = 0.0f;
        p[5] = 0.0f;
        p[6] = i < half ? -20.0f : 20.0f;
        p[7] = 1e-8f;
    }
    D3D11_BUFFER_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    // A record is the eight floats filled above, so the size, the stride and the array must change
    // together.
    desc.ByteWidth = m_ParticleCount * k_RecordSize;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    desc.StructureByteStride = k_RecordSize;
    D3D11_SUBRESOURCE_DATA data;
    ZeroMemory(&data, sizeof(data));
    data.pSysMem = particles.data();

    D3D11_SHADER_RESOURCE_VIEW_DESC view;
    ZeroMemory(&view, sizeof(view));
    // Views of a structured buffer take no format, and they count records, not bytes.
    view.Format = DXGI_FORMAT_UNKNOWN;
    view.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    view.Buffer.FirstElement = 0;
    view.Buffer.NumElements = m_ParticleCount;
    D3D11_UNORDERED_ACCESS_VIEW_DESC uav;
    ZeroMemory(&uav, sizeof(uav));
    uav.Format = DXGI_FORMAT_UNKNOWN;
    uav.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    uav.Buffer.FirstElement = 0;
    uav.Buffer.NumElements = m_ParticleCount;

    // An early return leaves the objects made so far in the members, so Destroy is needed after a
    // failure too.
    for (auto [buffer, srv, unordered] : {std::tuple{&m_BufferA, &m_ViewA, &m_UAVA}, std::tuple{&m_BufferB, &m_ViewB, &m_UAVB}})
    {
        if (FAILED(device->CreateBuffer(&desc, &data, buffer)) ||
            FAILED(device->CreateShaderResourceView(*buffer, &view, srv)) ||
            FAILED(device->CreateUnorderedAccessView(*buffer, &uav, unordered)))
            return false;
    }
    return true;
}

// All three pointers move together, so each view still belongs to the buffer beside it; no
// particle data is copied.
void GPUParticleResource::Swap()
{
    std::swap(m_BufferA, m_BufferB);
    std::swap(m_ViewA, m_ViewB);
    std::swap(m_UAVA, m_UAVB);
}

void GPUParticleResource::Destroy()
{
    SafeRelease(m_BufferA);
    SafeRelease(m_ViewA);
    SafeRelease(m_UAVA);
    SafeRelease(m_BufferB);
    SafeRelease(m_ViewB);
    SafeRelease(m_UAVB);
    SafeRelease(m_VertexBuffer);
}
}
