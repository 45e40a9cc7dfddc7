/*
 * Gives tests direct access to what the layer holds: call counters and the contents of textures
 * and buffers. The public interfaces are cast to the layer's own classes, so objects must come
 * from this layer. Read-backs make the owning device's context current, size the output vector and
 * copy straight from GL.
 */
#include "D3D11/TestHooks.h"

#include "D3D11/Device.h"
#include "D3D11/Views.h"

namespace Vireo::D3D11
{
CallCounters GetCallCounters(ID3D11DeviceContext* context)
{
    return static_cast<DeviceContext*>(context)->Counters();
}

void ResetCallCounters(ID3D11DeviceContext* context)
{
    // Counters() yields a reference, so assigning a fresh value zeroes the live counts.
    static_cast<DeviceContext*>(context)->Counters() = CallCounters();
}

namespace
{
template <class T>
bool ReadTexture(ID3D11Resource* resource, GLenum format, GLenum type, GLint channels, std::vector<T>& out)
{
    Texture2D* texture = AsTexture(resource);
    if (!texture)
        return false;
    texture->Owner().MakeCurrent();
    // Widened to size_t before multiplying; a 4x2 RGBA texture gives 32 values.
    out.resize(size_t(texture->Width(0)) * texture->Height(0) * channels);
    glGetTextureImage(texture->Name(), 0, format, type, GLsizei(out.size() * sizeof(T)), out.data());
    return true;
}
}

bool ReadPixels(ID3D11Resource* resource, std::vector<uint8_t>& outRgba8)
{
    const Texture2D* texture = AsTexture(resource);
    // Tests the GL storage format, so other 8-bit layouts are refused rather than converted.
    if (!texture || texture->Format().Has(k_FormatCompressed) || texture->InternalFormat() != GL_RGBA8)
        return false;
    return ReadTexture(resource, GL_RGBA, GL_UNSIGNED_BYTE, 4, outRgba8);
}

bool ReadPixels(ID3D11Resource* resource, std::vector<float>& outValues)
{
    const Texture2D* texture = AsTexture(resource);
    if (!texture || texture->Format().Has(k_FormatCompressed) || texture->Format().Has(k_FormatInteger))
        return false;
    if (texture->IsDepth())
        return ReadTexture(resource, GL_DEPTH_COMPONENT, GL_FLOAT, 1, outValues);
    // Two-channel formats are read as RGBA too, with GL filling blue with 0 and alpha with 1.
    const bool single = texture->Format().components == 1;
    return ReadTexture(resource, single ? GL_RED : GL_RGBA, GL_FLOAT, single ? 1 : 4, outValues);
}

bool ReadBuffer(ID3D11Buffer* buffer, std::vector<uint8_t>& outBytes)
{
    Buffer* own = AsBuffer(buffer);
    if (!own)
        return false;
    own->Owner().MakeCurrent();
    // Resized first, because GL writes directly into the vector's memory.
    outBytes.resize(own->Desc().ByteWidth);
    glGetNamedBufferSubData(own->Name(), 0, GLsizeiptr(outBytes.size()), outBytes.data());
    return true;
}

bool HasWindow(ID3D11Device* device)
{
    return static_cast<Device*>(device)->Gl().Window() != nullptr;
}
}
