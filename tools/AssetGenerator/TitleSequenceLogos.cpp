/*
 * Paints the two pictures in memory and returns them as named texture files. Each picture starts
 * from a fully clear canvas and then has its shapes and text added in order.
 * TitleSequenceLogoFiles repaints both on every call and passes each through GameTextureDds, so
 * nothing is kept between calls.
 */
#include "TitleSequenceLogos.h"

#include "GameAssets.h"
#include "Painting.h"
#include "TextDrawing.h"

#include <cmath>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr uint32_t k_Clear = 0x00000000u;
constexpr uint32_t k_Stone = 0xFFD0D4D8u;
constexpr uint32_t k_Water = 0xFFE0B060u;
constexpr uint32_t k_White = 0xFFFFFFFFu;
constexpr uint32_t k_Grey = 0xFFB0B0B0u;

// A wavy band across a disc: the brook over the stone.
void Brook(Image& image, float cx, float cy, float radius, float offset)
{
    for (int x = int(cx - radius); x <= int(cx + radius); ++x)
    {
        const float dx = float(x) - cx;
        // With radius 230 the centre line swings about 21 pixels either way, and the sine runs
        // from -6.6 to 6.6 radians, a little over one full wave on each side of the centre.
        const float wave = cy + offset + radius * 0.09f * std::sin(dx * 6.6f / radius);
        const int half = int(radius * 0.065f);
        for (int y = int(wave) - half; y <= int(wave) + half; ++y)
        {
            const float dy = float(y) - cy;
            // Clipping at 0.87 of the radius leaves a rim of bare stone, about 30 pixels wide for
            // radius 230.
            const float inner = radius * 0.87f;
            if (dx * dx + dy * dy < inner * inner)
                Put(image, x, y, k_Water);
        }
    }
}
}

Image StudioLogo()
{
    Image image = SolidImage(k_TitleLogoWidth, k_TitleLogoHeight, k_Clear);
    const float cx = float(k_TitleLogoWidth) / 2.0f, cy = 380.0f, radius = 230.0f;
    // The disc has to come first, because the brooks overwrite its pixels.
    Disc(image, cx, cy, radius, k_Stone);
    Brook(image, cx, cy, radius, -0.2f * radius);
    Brook(image, cx, cy, radius, 0.2f * radius);
    DrawText(image, "STONEBROOK", int(k_TitleLogoWidth / 2), 680, {130, k_White, TextAlign::Centre});
    return image;
}

Image TeamLogo()
{
    Image image = SolidImage(k_TitleLogoWidth, k_TitleLogoHeight, k_Clear);
    // The title is spelt across the middle band, between the two lines.
    DrawText(image, "TEAM WRENFIELD", int(k_TitleLogoWidth / 2), 200, {96, k_White, TextAlign::Centre});
    DrawText(image, "presents", int(k_TitleLogoWidth / 2), 720, {64, k_Grey, TextAlign::Centre});
    return image;
}

std::vector<GeneratedFile> TitleSequenceLogoFiles()
{
    return {
        {"textures/Sprite_Titlescreen_Stonebrook_Logo.dds", GameTextureDds(StudioLogo())},
        {"textures/Sprite_Titlescreen_TeamWrenfield.dds", GameTextureDds(TeamLogo())},
    };
}
}
