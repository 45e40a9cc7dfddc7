#pragma once

#include "ZRV_Engine/ResourceResult.h"

#include <string>

struct ID3D11Device;
struct ID3D11ShaderResourceView;

namespace ZRV_CORE
{
// A registered texture: its name and the view the passes bind (owned).
class TextureResource
{
public:
    TextureResource() = default;
    explicit TextureResource(std::string name) : m_Name(std::move(name)) {}
    TextureResource(const TextureResource&) = delete;
    TextureResource& operator=(const TextureResource&) = delete;
    ~TextureResource();

    // A DDS file or a DDS image in memory; -1 (view unchanged) when the layer refuses it.
    ZRV_Engine::ResourceResult LoadTexture(ID3D11Device* device, const char* filePath);
    ZRV_Engine::ResourceResult LoadTextureFromMemory(ID3D11Device* device, const void* data, size_t size);
    // The same on the renderer's device.
    ZRV_Engine::ResourceResult LoadTexture(const char* filePath);
    ZRV_Engine::ResourceResult LoadTextureFromMemory(const void* data, size_t size);
    // A one-mip 2-D texture of `format` from tightly packed rows of `rowPitch` bytes.
    ZRV_Engine::ResourceResult LoadPixels(ID3D11Device* device, const void* pixels, unsigned width, unsigned height,
                                          unsigned format, unsigned rowPitch);

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    ID3D11ShaderResourceView* GetShaderResourceView() const { return m_View; }

private:
    void SetView(ID3D11ShaderResourceView* view);

    std::string m_Name;
    ID3D11ShaderResourceView* m_View = nullptr;
};
}
