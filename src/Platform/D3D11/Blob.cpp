/*
 * Provides byte buffers of a fixed size, zero-filled at creation, behind the ID3D10Blob interface.
 */
#include "D3D11/ComObject.h"
#include "D3D11/D3DCommon.h"

#include <new>
#include <vector>

namespace
{
class Blob final : public Vireo::D3D11::ComObject<ID3D10Blob>
{
public:
    explicit Blob(SIZE_T size) : m_Bytes(size) {}
    LPVOID GetBufferPointer() override { return m_Bytes.data(); }
    SIZE_T GetBufferSize() override { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};
}

HRESULT D3DCreateBlob(SIZE_T size, ID3DBlob** blob)
{
    if (!blob)
        return E_INVALIDARG;
    *blob = new (std::nothrow) Blob(size);
    // A new blob already counts one reference, which passes to the caller, who must Release it.
    return *blob ? S_OK : E_OUTOFMEMORY;
}
