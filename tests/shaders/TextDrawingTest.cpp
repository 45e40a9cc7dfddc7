/*
 * Draws text through the FW1 font wrapper into a small off-screen target and judges the result by
 * reading the pixels back. SetUp creates the wrapper, binds the target and clears it to opaque
 * black, so whatever is lit afterwards came from DrawString. The tests then look at position,
 * colour, line stacking, the pipeline state left behind and the factory's failure paths.
 */
#include "FontWrapper/FW1FontWrapper.h"
#include "GpuFixture.h"

#include <gtest/gtest.h>

namespace
{
// Takes the pointer by reference so it can be nulled after the release, which makes a second call
// do nothing; null is accepted.
template <class T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

class TextDrawing : public GpuTest::GpuFixture
{
protected:
    static constexpr UINT k_Width = 160, k_Height = 64;

    void SetUp() override
    {
        GpuFixture::SetUp();
        IFW1Factory* factory = nullptr;
        ASSERT_EQ(FW1CreateFactory(FW1_VERSION, &factory), S_OK);
        ASSERT_EQ(factory->CreateFontWrapper(device, L"ROBO", &m_Wrapper), S_OK);
        // The wrapper is used long after this, so it must not depend on the caller keeping the
        // factory.
        factory->Release();
        MakeTarget(m_Target, k_Width, k_Height);
        Bind(m_Target, k_Width, k_Height);
        const float black[4] = {0, 0, 0, 1};
        context->ClearRenderTargetView(m_Target.view, black);
    }

    void TearDown() override
    {
        Release(m_Wrapper);
        m_Target.view.Reset();
        m_Target.texture.Reset();
        GpuFixture::TearDown();
    }

    std::vector<uint8_t> Pixels() { return GpuFixture::Pixels(m_Target.texture); }

    IFW1FontWrapper* m_Wrapper = nullptr;
    Target m_Target;
};
}

TEST_F(TextDrawing, CentredTextLightsPixelsAroundXInItsColour)
{
    // Red at full alpha: 0xAABBGGRR.
    m_Wrapper->DrawString(context, L"HIH", L"ROBO", 32.0f, 100.0f, 10.0f, 0xFF0000FFu, FW1_CENTER | FW1_RESTORESTATE);
    const auto pixels = Pixels();
    double sumX = 0, weight = 0;
    UINT minY = k_Height, maxY = 0;
    for (UINT y = 0; y < k_Height; ++y)
        for (UINT x = 0; x < k_Width; ++x)
        {
            // Four bytes per pixel in R, G, B, A order, rows packed without padding: x 3, y 1
            // starts at (160 + 3) * 4 = 652.
            const uint8_t* p = &pixels[(size_t(y) * k_Width + x) * 4];
            ASSERT_LE(p[1], 2) << "no green at " << x << "," << y;
            ASSERT_LE(p[2], 2) << "no blue at " << x << "," << y;
            // Only clearly lit pixels count, so faint glyph edges do not affect the centre or the
            // row bounds.
            if (p[0] > 128)
            {
                sumX += x * p[0];
                weight += p[0];
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    // Equals the red of 50 fully lit pixels, 12750; it also keeps the division below away from
    // zero.
    ASSERT_GT(weight, 255.0 * 50) << "text lit too few pixels";
    EXPECT_NEAR(sumX / weight, 100.0, 3.0);
    EXPECT_GE(minY, 10u) << "nothing above the top given";
    EXPECT_LT(maxY, 10u + 40u);
}

TEST_F(TextDrawing, LineBreaksStackLinesDownward)
{
    auto litRows = [&](const wchar_t* text) {
        const float black[4] = {0, 0, 0, 1};
        context->ClearRenderTargetView(m_Target.view, black);
        m_Wrapper->DrawString(context, text, L"ROBO", 16.0f, 80.0f, 2.0f, 0xFFFFFFFFu, FW1_CENTER | FW1_RESTORESTATE);
        const auto pixels = Pixels();
        // Rows are scanned downward, so the last hit is the lowest lit row; a blank picture yields
        // 0.
        UINT last = 0;
        for (UINT y = 0; y < k_Height; ++y)
            for (UINT x = 0; x < k_Width; ++x)
                if (pixels[(size_t(y) * k_Width + x) * 4] > 128)
                    last = y;
        return last;
    };
    const UINT one = litRows(L"HH");
    const UINT two = litRows(L"HH\nHH");
    EXPECT_GT(two, one + 10) << "the second line sits below the first";
}

TEST_F(TextDrawing, RestoresTheStateItChanged)
{
    D3D11_BLEND_DESC blendDesc;
    ID3D11BlendState* blend = nullptr;
    ASSERT_EQ(device->CreateBlendState(&blendDesc, &blend), S_OK);
    const float factor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(blend, factor, 0xFFFFFFFFu);

    m_Wrapper->DrawString(context, L"A", L"Arial", 20.0f, 20.0f, 20.0f, 0xFFFFFFFFu, FW1_CENTER | FW1_RESTORESTATE);

    ID3D11BlendState* after = nullptr;
    float afterFactor[4];
    UINT mask = 0;
    context->OMGetBlendState(&after, afterFactor, &mask);
    EXPECT_EQ(after, blend);
    // Non-null on entry, so the null expected below has to be written by PSGetShader: no pixel
    // shader stays bound after the draw.
    ID3D11PixelShader* shader = reinterpret_cast<ID3D11PixelShader*>(1);
    context->PSGetShader(&shader, nullptr, nullptr);
    EXPECT_EQ(shader, nullptr);
    // OMGetBlendState added a reference of its own, so after and blend each need a release
    // although they are the same object.
    Release(after);
    Release(blend);
}

TEST_F(TextDrawing, FactoryRefusesAnotherVersion)
{
    IFW1Factory* factory = reinterpret_cast<IFW1Factory*>(1);
    EXPECT_TRUE(FAILED(FW1CreateFactory(0x1000, &factory)));
    EXPECT_EQ(factory, nullptr);
    ASSERT_EQ(FW1CreateFactory(FW1_VERSION, &factory), S_OK);
    IFW1FontWrapper* wrapper = reinterpret_cast<IFW1FontWrapper*>(1);
    EXPECT_TRUE(FAILED(factory->CreateFontWrapper(nullptr, L"ROBO", &wrapper)));
    EXPECT_EQ(wrapper, nullptr);
    // An unknown family falls back to an installed font.
    ASSERT_EQ(factory->CreateFontWrapper(device, L"Not A Font", &wrapper), S_OK);
    wrapper->DrawString(context, L"X", 24.0f, 80.0f, 20.0f, 0xFFFFFFFFu, FW1_CENTER);
    wrapper->Release();
    factory->Release();
    size_t lit = 0;
    const auto pixels = Pixels();
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > 128;
    EXPECT_GT(lit, 20u);
}
