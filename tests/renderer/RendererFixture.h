#pragma once

// A renderer on the headless device, made through the Rendering library, and
// the read-back and PNG helpers the renderer suites share.

#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace RendererTest
{
using ZRV_Math::AABB;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;

struct Rgba
{
    int r = 0, g = 0, b = 0, a = 0;
};

// RGBA8 pixels, rows from the top.
struct Image
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;

    Rgba At(unsigned x, unsigned y) const
    {
        const std::uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels whose red, green or blue exceeds the threshold.
    unsigned CountLit(int threshold = 32) const;
};

// Saves under build/test-output/renderer/ (the tests run in build/).
void SavePng(const Image& image, const std::string& name);

class RendererFixture : public ::testing::Test
{
protected:
    static constexpr unsigned k_Width = 64;
    static constexpr unsigned k_Height = 48;

    void SetUp() override;
    void TearDown() override;

    ZRV_Engine::RenderAPI& Api() { return *Vireo::Rendering::GetRenderAPI(); }
    // Render and present one frame, then read the back buffer.
    Image Frame();
    Image BackBuffer();
    // Mip 0 of a render target, 8-bit RGBA.
    static Image Target(int target);
    // The G-buffer pass clears the scene depth each frame; until it draws, tests do.
    static void ClearSceneDepth(float depth);
    // Every pass off but the ones listed.
    static void OnlyPasses(std::initializer_list<int> passes);

    virtual unsigned Width() const { return k_Width; }
    virtual unsigned Height() const { return k_Height; }
};
}
