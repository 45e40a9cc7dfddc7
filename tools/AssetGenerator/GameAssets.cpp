/*
 * Collects the game's generated files into one list, each with its path and finished bytes.
 * GameAssets makes two small textures itself, a black square and a particle dot, and appends what
 * each asset group returns, in a fixed order. Nothing is written to disk here. GameTextureDds
 * turns images into DDS bytes and throws when the writer refuses one.
 */
#include "GameAssets.h"

#include "ArenaDoorShape.h"
#include "DdsWriter.h"
#include "EnemyMusic.h"
#include "LevelObjectShapes.h"
#include "LevelShapes.h"
#include "Painting.h"
#include "PauseMenuPictures.h"
#include "PlayerRig.h"
#include "PodModel.h"
#include "PromptPictures.h"
#include "SentryRig.h"
#include "SoundEffects.h"
#include "Soundtrack.h"
#include "SpiderBotRig.h"
#include "TitleScreenAssets.h"
#include "TitleSequenceLogos.h"
#include "TitleSequenceMusic.h"
#include "TurretRig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
std::string GameTextureDds(const Image& image)
{
    std::string bytes, error;
    // A full mip chain and no DX10 header; RGBA8 accepts sizes that are not multiples of 4.
    if (!WriteDds(image, {DdsEncoding::RGBA8, true, false}, bytes, error))
        throw std::logic_error("game texture: " + error);
    return bytes;
}

namespace
{
// A white dot fading to transparent at its rim: the glow particles draw it tinted.
Image ParticleDot()
{
    constexpr unsigned k_Size = 32;
    Image image = SolidImage(k_Size, k_Size, 0x00FFFFFFu);
    const float centre = k_Size * 0.5f;
    for (unsigned y = 0; y < k_Size; ++y)
        for (unsigned x = 0; x < k_Size; ++x)
        {
            // Distance of the texel centre from the image centre, 1 at the rim. For texel (15, 15)
            // r * r is 0.002, so fade is 0.998 and alpha 254. A corner has r = 1.37, which would
            // go negative without the clamp.
            const float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;
            // Full in the middle, easing to nothing at the rim.
            const float fade = std::clamp(1.0f - r * r, 0.0f, 1.0f);
            const uint32_t alpha = uint32_t(std::lround(fade * fade * 255.0f));
            // Only alpha varies; the colour stays white out to the rim so that a tint applies
            // evenly.
            Put(image, int(x), int(y), (alpha << 24) | 0x00FFFFFFu);
        }
    return image;
}
}

// Paths are not checked for duplicates. Were two groups to return the same one, WriteFiles would
// leave the later content on disk.
std::vector<GeneratedFile> GameAssets()
{
    // An initializer list can only be copied from, so it holds just the two small textures. The
    // groups below are moved in file by file.
    std::vector<GeneratedFile> files{
        {"textures/Black.dds", GameTextureDds(SolidImage(4, 4, 0xFF000000u))},
        {"textures/Particle_Dot.dds", GameTextureDds(ParticleDot())},
    };
    for (GeneratedFile& file : PauseMenuFiles())
        files.push_back(std::move(file));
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
    for (GeneratedFile& file : TitleScreenFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : PromptFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : TitleSequenceLogoFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : TitleSequenceMusicFiles())
        files.push_back(std::move(file));
    // Adds a single model. An exception here or in another group leaves the function, so a partial
    // list is never returned.
    for (GeneratedFile& file : ArenaDoorFiles())
        files.push_back(std::move(file));
    for (GeneratedFile& file : SoundEffectFiles())
        files.push_back(std::move(file));
    return files;
}
}
