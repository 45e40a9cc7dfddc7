#include "GameAssets.h"

#include "DdsWriter.h"
#include "EnemyMusic.h"
#include "LevelObjectShapes.h"
#include "LevelShapes.h"
#include "PlayerRig.h"
#include "PodModel.h"
#include "PromptPictures.h"
#include "SentryRig.h"
#include "Soundtrack.h"
#include "SpiderBotRig.h"
#include "TurretRig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr uint32_t k_Panel = 0xE0201810u;  // dark blue-grey, mostly opaque
constexpr uint32_t k_Line = 0xFFE8E0D8u;   // warm white
constexpr uint32_t k_Accent = 0xFF30A0F0u; // amber

std::string Dds(const Image& image)
{
    std::string bytes, error;
    if (!WriteDds(image, {DdsEncoding::RGBA8, true, false}, bytes, error))
        throw std::logic_error("game texture: " + error);
    return bytes;
}

void Put(Image& image, int x, int y, uint32_t rgba)
{
    if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height))
        return;
    uint8_t* texel = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
    for (int c = 0; c < 4; ++c)
        texel[c] = uint8_t(rgba >> (8 * c));
}

void FillRect(Image& image, int x0, int y0, int x1, int y1, uint32_t rgba)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Put(image, x, y, rgba);
}

void FrameRect(Image& image, int x0, int y0, int x1, int y1, int width, uint32_t rgba)
{
    FillRect(image, x0, y0, x1, y0 + width, rgba);
    FillRect(image, x0, y1 - width, x1, y1, rgba);
    FillRect(image, x0, y0, x0 + width, y1, rgba);
    FillRect(image, x1 - width, y0, x1, y1, rgba);
}

void Disc(Image& image, float cx, float cy, float radius, uint32_t rgba)
{
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius)
                Put(image, x, y, rgba);
}

// A translucent pane with a light border, stretched behind each menu button.
Image ButtonPane()
{
    Image image = SolidImage(128, 32, k_Panel);
    FrameRect(image, 0, 0, 128, 32, 2, k_Line);
    return image;
}

// A gamepad seen from above: body, two sticks, four face buttons, a d-pad.
Image ControllerHelp()
{
    Image image = SolidImage(256, 128, k_Panel);
    FillRect(image, 48, 32, 208, 96, 0xFF504840u);
    Disc(image, 48, 72, 28, 0xFF504840u);
    Disc(image, 208, 72, 28, 0xFF504840u);
    Disc(image, 100, 84, 10, k_Line);
    Disc(image, 156, 84, 10, k_Line);
    Disc(image, 188, 48, 6, k_Accent);
    Disc(image, 200, 60, 6, k_Accent);
    Disc(image, 176, 60, 6, k_Accent);
    Disc(image, 188, 72, 6, k_Accent);
    FillRect(image, 62, 54, 82, 62, k_Line);
    FillRect(image, 68, 48, 76, 68, k_Line);
    return image;
}

// A keyboard block: rows of keys, the movement keys and Escape marked.
Image KeyboardHelp()
{
    Image image = SolidImage(256, 128, k_Panel);
    const int keySize = 16, gap = 4, left = 20, top = 24;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 11; ++column)
        {
            const int x = left + row * 6 + column * (keySize + gap);
            const int y = top + row * (keySize + gap);
            // W on the second row, A S D below it, Escape at the top left.
            const bool marked = (row == 1 && column == 1) || (row == 2 && column >= 0 && column <= 2) ||
                                (row == 0 && column == 0);
            FillRect(image, x, y, x + keySize, y + keySize, marked ? k_Accent : 0xFF605850u);
        }
    FillRect(image, left + 60, top + 4 * (keySize + gap), left + 160, top + 4 * (keySize + gap) + keySize,
             0xFF605850u);
    return image;
}

// A white dot fading to transparent at its rim: the glow particles draw it tinted.
Image ParticleDot()
{
    constexpr unsigned k_Size = 32;
    Image image = SolidImage(k_Size, k_Size, 0x00FFFFFFu);
    const float centre = k_Size * 0.5f;
    for (unsigned y = 0; y < k_Size; ++y)
        for (unsigned x = 0; x < k_Size; ++x)
        {
            const float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;
            // Full in the middle, easing to nothing at the rim.
            const float fade = std::clamp(1.0f - r * r, 0.0f, 1.0f);
            const uint32_t alpha = uint32_t(std::lround(fade * fade * 255.0f));
            Put(image, int(x), int(y), (alpha << 24) | 0x00FFFFFFu);
        }
    return image;
}
}

std::vector<GeneratedFile> GameAssets()
{
    std::vector<GeneratedFile> files{
        {"textures/menu_button_pane.dds", Dds(ButtonPane())},
        {"textures/PauseMenu_Controller.dds", Dds(ControllerHelp())},
        {"textures/PauseMenu_Keyboard.dds", Dds(KeyboardHelp())},
        {"textures/Black.dds", Dds(SolidImage(4, 4, 0xFF000000u))},
        {"textures/Particle_Dot.dds", Dds(ParticleDot())},
    };
    for (GeneratedFile& file : SpiderBotFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : PlayerFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : TurretFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : EnemyMusicFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : SoundtrackFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : PodFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : LevelObjectFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : LevelShapeFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : SentryFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : PromptFiles())
        files.push_back(std::move(file));
    return files;
}
}
