/*
 * Gives a test a live renderer and turns its output into images to inspect. SetUp initializes the
 * library before the test body and TearDown releases it; the helpers reach the renderer through
 * static accessors, so they need it initialized.
 */
#include "RendererFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderTargetManager.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>

namespace RendererTest
{
unsigned Image::CountLit(int threshold) const
{
    // The loop bound copes with an empty image and drops a trailing partial pixel. The comparison
    // is strict: at threshold 32 a channel of 32 is unlit and 33 is lit. Alpha is ignored.
    unsigned lit = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] > threshold || pixels[i + 1] > threshold || pixels[i + 2] > threshold)
            ++lit;
    return lit;
}

void SavePng(const Image& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path("test-output") / "renderer";
    // The PNG writer does not create folders, so they must exist first.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    stbi_write_png(path.c_str(), int(image.width), int(image.height), 4, image.pixels.data(), int(image.width * 4));
}

void RendererFixture::SetUp()
{
    // Runs after construction, so a derived suite's Width and Height apply. A fatal failure here
    // skips the test body, though TearDown still runs.
    ASSERT_TRUE(Vireo::Rendering::Initialize(Width(), Height(), false, false, 1.0f, 100.0f, nullptr));
}

void RendererFixture::TearDown()
{
    Vireo::Rendering::Uninitialize();
}

Image RendererFixture::BackBuffer()
{
    Image image;
    // ASSERT_TRUE needs a void function, so a failed read is recorded and the image is still
    // returned.
    EXPECT_TRUE(Vireo::Rendering::ReadBackBuffer(image.pixels, image.width, image.height));
    return image;
}

Image RendererFixture::Frame()
{
    Api().Render();
    Api().PresentScene();
    return BackBuffer();
}

Image RendererFixture::Target(int target)
{
    Image image;
    ZRV_CORE::RenderTargetManager* targets = ZRV_CORE::RenderSystem::GetRenderTargetManager();
    ZRV_CORE::RenderTextureTarget* record = targets->GetTarget(ZRV_CORE::TextureTargetsEnum(target));
    EXPECT_TRUE(Vireo::D3D11::ReadPixels(record->GetTexture(), image.pixels));
    D3D11_TEXTURE2D_DESC desc;
    record->GetTexture()->GetDesc(&desc);
    image.width = desc.Width;
    image.height = desc.Height;
    return image;
}

void RendererFixture::ClearSceneDepth(float depth)
{
    ID3D11DeviceContext* context = ZRV_CORE::RenderSystem::GetRenderContextManager()->GetRenderContext();
    // Only the depth flag is passed, so the stencil contents stay and the final 0 has no effect.
    ZRV_CORE::RenderSystem::GetDepthTextureManager()->ClearDepthStencilView(context, ZRV_CORE::SceneDepth,
                                                                              D3D11_CLEAR_DEPTH, depth, 0);
}

void RendererFixture::OnlyPasses(std::initializer_list<int> passes)
{
    ZRV_CORE::ProcessManager* processes = ZRV_CORE::RenderSystem::GetProcessManager();
    // Switching everything off first keeps earlier selections from lingering; an empty list leaves
    // no pass active.
    for (int pass = 0; pass < ZRV_CORE::pn_ProcessCount; ++pass)
        processes->SetActive(ZRV_CORE::ProcessNameEnum(pass), false);
    for (int pass : passes)
        processes->SetActive(ZRV_CORE::ProcessNameEnum(pass), true);
}
}
