/*
 * Draws text at normalised screen positions through a font wrapper that Init creates and Destroy
 * releases. Each draw converts the position to pixels using the current screen size and packs the
 * colour into one integer before handing the string over.
 */
#include "ZRV_Engine/TextManager.h"

#include "FontWrapper/FW1FontWrapper.h"
#include "FontWrapper/FontResolver.h"
#include "Windows/MessageBox.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/SafeRelease.h"

namespace ZRV_CORE
{
void TextManager::Init()
{
    if (FAILED(FW1CreateFactory(0x110F, &m_Factory)))
        MessageBoxA(NULL, "FW1CreateFactory", "Error", MB_OK);
    if (m_Factory &&
        FAILED(m_Factory->CreateFontWrapper(RenderSystem::GetRenderContextManager()->GetDevice(), L"ROBO",
                                            &m_FontWrapper)))
        MessageBoxA(NULL, "CreateFontWrapper", "Error", MB_OK);
    // The factory is needed only to create the wrapper, so it goes whether or not that worked;
    // drawing uses m_FontWrapper alone.
    SafeRelease(m_Factory);
}

void TextManager::DrawTextA(ID3D11DeviceContext* context, std::wstring text, const Vector2& position, float size,
                            const Vector3& color, std::wstring fontFamily)
{
    if (!m_FontWrapper)
        return;
    // Nothing to show (also a NaN size): drawn as nothing, not as the fallback font.
    if (text.empty() || !(size > 0.0f) || !Vireo::FontWrapper::IsKnownFamily(fontFamily))
        return;
    const RenderDataManager* data = RenderSystem::GetRenderDataManager();
    const float width = float(data->GetScreenWidth());
    const float height = float(data->GetScreenHeight());
    const Vector2 pixel = PixelPosition(position, width, height);
    m_FontWrapper->DrawString(context, text.c_str(), fontFamily.c_str(), size, pixel.x, pixel.y, VecColorToHex(color),
                              0x801);
}

Vector2 TextManager::PixelPosition(const Vector2& position, float width, float height)
{
    // Y is flipped because normalised coordinates grow upwards and pixels downwards. On a 1920 by
    // 1080 screen, (0, 0) maps to (960, 540) and (-1, -1) to (0, 1080).
    return Vector2(width * (position.x + 1.0f) * 0.5f, height - (position.y + 1.0f) * height * 0.5f);
}

void TextManager::Destroy()
{
    SafeRelease(m_FontWrapper);
    SafeRelease(m_Factory);
}

unsigned TextManager::VecColorToHex(const Vector3& color)
{
    // Clamped first: a component outside 0 to 1 would spill into its neighbour.
    const auto channel = [](float c) { return unsigned((c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f) * 255.0f); };
    // A NaN component fails the first comparison in channel and becomes 0.
    const unsigned r = channel(color.x);
    const unsigned g = channel(color.y);
    const unsigned b = channel(color.z);
    // Red sits in the lowest byte: the colour (1, 0.5, 0) gives channels 255, 127 and 0, packed as
    // 0xFF007FFF.
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}
}
