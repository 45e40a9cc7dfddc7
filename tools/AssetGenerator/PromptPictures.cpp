#include "PromptPictures.h"

#include "GameAssets.h"
#include "TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr uint32_t k_Width = 512;
constexpr uint32_t k_Height = 128;
constexpr float k_Corner = 20.0f;
constexpr float k_Border = 3.0f;
constexpr uint32_t k_Title = 0xFFF0ECE8u;   // warm white
constexpr uint32_t k_Binding = 0xFF30B8F8u; // amber

// Signed distance from a texel centre to the rounded pane's edge, negative inside.
float PaneDistance(float x, float y)
{
    const float halfWidth = k_Width * 0.5f - k_Corner - 1.0f;
    const float halfHeight = k_Height * 0.5f - k_Corner - 1.0f;
    const float dx = std::max(std::fabs(x - k_Width * 0.5f) - halfWidth, 0.0f);
    const float dy = std::max(std::fabs(y - k_Height * 0.5f) - halfHeight, 0.0f);
    return std::hypot(dx, dy) - k_Corner;
}

// A dark translucent rounded pane with a light rim, soft at its edges.
Image Pane()
{
    Image image = SolidImage(k_Width, k_Height, 0x00000000u);
    for (uint32_t y = 0; y < k_Height; ++y)
        for (uint32_t x = 0; x < k_Width; ++x)
        {
            const float d = PaneDistance(x + 0.5f, y + 0.5f);
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float rim = std::clamp(d + k_Border + 0.5f, 0.0f, 1.0f);
            uint8_t* texel = &image.rgba[(size_t(y) * k_Width + x) * 4];
            const float grey = 24.0f + rim * (216.0f - 24.0f);
            texel[0] = uint8_t(std::lround(grey));
            texel[1] = uint8_t(std::lround(grey * 0.95f));
            texel[2] = uint8_t(std::lround(grey * 0.9f));
            texel[3] = uint8_t(std::lround(coverage * (200.0f + rim * 55.0f)));
        }
    return image;
}

std::string Prompt(const char* action, const char* binding)
{
    Image image = Pane();
    DrawText(image, action, int(k_Width / 2), 16, TextStyle{46, k_Title, TextAlign::Centre});
    DrawText(image, binding, int(k_Width / 2), 74, TextStyle{28, k_Binding, TextAlign::Centre});
    return GameTextureDds(image);
}
}

std::vector<GeneratedFile> PromptFiles()
{
    // The player's bindings: fire throws a ready orb and recalls one that is out; dive has its own button.
    return {
        {"textures/Prompt_Throw.dds", Prompt("Throw the orb", "Left click  /  Right trigger")},
        {"textures/Prompt_Dive.dds", Prompt("Dive", "Right click  /  A")},
        {"textures/Prompt_Recall.dds", Prompt("Recall the orb", "Left click  /  Right trigger")},
    };
}
}
