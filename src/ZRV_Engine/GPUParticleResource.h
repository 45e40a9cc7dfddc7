/*
 * Holds the GPU objects of a particle simulation as raw pointers. There is no destructor, so
 * Destroy must be called to release them. Both Create methods size their buffers by the same
 * particle count.
 */
#pragma once

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11ShaderResourceView;
struct ID3D11UnorderedAccessView;

namespace ZRV_CORE
{
// The compute-driven particles: the update reads A and writes B, then the two swap.
class GPUParticleResource
{
public:
    static constexpr unsigned k_ParticleCount = 200000;
    // Eight floats of 4 bytes; a shader that reads the records must declare a structure of this
    // size.
    static constexpr unsigned k_RecordSize = 32;

    bool CreateParticleVertexBuffer(ID3D11Device* device);
    bool CreateParticleUAVBuffers(ID3D11Device* device);
    void Swap();
    void Destroy();

    // Pointers fetched before a Swap name the other set afterwards, so fetch them again after it.
    ID3D11Buffer* GetBufferA() const { return m_BufferA; }
    ID3D11ShaderResourceView* GetViewA() const { return m_ViewA; }
    ID3D11UnorderedAccessView* GetUAVA() const { return m_UAVA; }
    ID3D11Buffer* GetBufferB() const { return m_BufferB; }
    ID3D11ShaderResourceView* GetViewB() const { return m_ViewB; }
    ID3D11UnorderedAccessView* GetUAVB() const { return m_UAVB; }
    ID3D11Buffer* GetVertexBuffer() const { return m_VertexBuffer; }
    unsigned GetParticleCount() const { return m_ParticleCount; }

private:
    ID3D11Buffer* m_BufferA = nullptr;
    ID3D11ShaderResourceView* m_ViewA = nullptr;
    ID3D11UnorderedAccessView* m_UAVA = nullptr;
    ID3D11Buffer* m_BufferB = nullptr;
    ID3D11ShaderResourceView* m_ViewB = nullptr;
    ID3D11UnorderedAccessView* m_UAVB = nullptr;
    ID3D11Buffer* m_VertexBuffer = nullptr;
    unsigned m_ParticleCount = k_ParticleCount;
};
}
