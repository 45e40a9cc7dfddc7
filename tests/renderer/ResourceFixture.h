#pragma once

// A headless device with a started resource manager (defaults and built-ins).

#include "AssetFiles.h"
#include "GpuFixture.h"

#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/TextureResource.h"

namespace RendererTest
{
class ResourceFixture : public GpuTest::GpuFixture
{
protected:
    void SetUp() override
    {
        GpuFixture::SetUp();
        ASSERT_TRUE(device.p);
        resources.CreateResources(device);
    }

    void TearDown() override
    {
        resources.Destroy();
        GpuFixture::TearDown();
    }

    // Registers `bytes` as a model named after its file; the result of the registration.
    ZRV_Engine::ResourceResult RegisterModelBytes(const std::string& fileName, const std::string& bytes)
    {
        const std::string path = WriteTestFile(fileName, bytes);
        return resources.RegisterModel(path.c_str(), path.c_str());
    }

    static std::vector<uint8_t> BufferBytes(ID3D11Buffer* buffer)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(buffer && Vireo::D3D11::ReadBuffer(buffer, bytes));
        return bytes;
    }

    // Mip 0 of a registered texture: floats (4 a texel for RGBA formats) or RGBA8 bytes.
    template <class Texel>
    static std::vector<Texel> TextureTexels(ZRV_CORE::TextureResource* texture)
    {
        std::vector<Texel> values;
        if (!texture || !texture->GetShaderResourceView())
            return values;
        ID3D11Resource* resource = nullptr;
        texture->GetShaderResourceView()->GetResource(&resource);
        EXPECT_TRUE(Vireo::D3D11::ReadPixels(resource, values));
        resource->Release();
        return values;
    }
    static std::vector<float> TextureFloats(ZRV_CORE::TextureResource* texture) { return TextureTexels<float>(texture); }
    static std::vector<uint8_t> TextureBytes(ZRV_CORE::TextureResource* texture)
    {
        return TextureTexels<uint8_t>(texture);
    }

    ZRV_CORE::ResourceManager resources;
};
}
