/*
 * Builds the turret meshes from simple shapes, computes the flare texture pixel by pixel, and
 * serializes all three. Each model function picks one material, places its shapes and hands both
 * to Joined, which merges them into a mesh with a single subset. ModelFile and TurretFiles turn a
 * writer's error message into std::logic_error, so a failure yields no file list at all.
 */
#include "TurretRig.h"

#include "Rig.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
// Only the shapes' vertices are kept; their own materials, subsets and indices are dropped. This
// relies on each shape's vertices already being a triangle list in drawing order.
StaticModel Joined(const std::vector<StaticModel>& shapes, const Material& material)
{
    StaticModel model;
    model.materials = {material};
    for (const StaticModel& shape : shapes)
        model.vertices.insert(model.vertices.end(), shape.vertices.begin(), shape.vertices.end());
    // Vertices are not shared, so the index list simply counts up: three vertices give 0, 1, 2.
    for (uint32_t i = 0; i < model.vertices.size(); ++i)
        model.indices.push_back(i);
    // One subset spanning every vertex matches the one material, as WriteStaticModel requires
    // equal counts.
    model.subsets = {{0, 0, uint32_t(model.vertices.size())}};
    return model;
}

std::string ModelFile(const StaticModel& model)
{
    std::string bytes, error;
    if (!WriteStaticModel(model, bytes, error))
        throw std::logic_error("turret model: " + error);
    return bytes;
}
}

StaticModel TurretModel()
{
    Material material = DefaultMaterial("Turret");
    material.diffuse = {0.35f, 0.36f, 0.4f};
    material.emissive = {0.5f, 0.05f, 0.02f};
    const StaticModel cube = MakeCube(1.0f, material);
    return Joined(
        {
            ScaledAt(cube, {2.4f, 1.2f, 2.4f}, {0, 0, 0}),
            Beam(cube, {0, 0, 0.8f}, {0, 0, 3.0f}, 0.35f),
            ScaledAt(cube, {0.3f, 0.9f, 1.6f}, {-1.5f, 0, -0.2f}),
            ScaledAt(cube, {0.3f, 0.9f, 1.6f}, {1.5f, 0, -0.2f}),
        },
        material);
}

StaticModel MasterTurretModel()
{
    Material material = DefaultMaterial("lambert21");
    material.diffuse = {0.25f, 0.22f, 0.24f};
    material.emissive = {1.0f, 0.08f, 0.04f};
    const StaticModel cube = MakeCube(1.0f, material);
    return Joined(
        {
            MakeSphere(6.0f, 12, 18, material),
            Beam(cube, {0, 0, 4.0f}, {0, 0, 16.0f}, 1.6f),
            ScaledAt(cube, {14.0f, 1.0f, 14.0f}, {0, -3.0f, 0}),
        },
        material);
}

Image LightHorizontalSmearRed()
{
    constexpr uint32_t k_Width = 256, k_Height = 32;
    Image image = SolidImage(k_Width, k_Height, 0xFF000000u);
    for (uint32_t y = 0; y < k_Height; ++y)
        for (uint32_t x = 0; x < k_Width; ++x)
        {
            // A narrow band across the middle, brightest at the centre and fading to the ends.
            const float u = (x + 0.5f) / k_Width * 2.0f - 1.0f;
            // The half-pixel shift samples texel centres and keeps the picture symmetric: x = 0
            // gives u of about -0.996 and x = 255 gives 0.996.
            const float v = (y + 0.5f) / k_Height * 2.0f - 1.0f;
            const float glow = std::exp(-v * v * 12.0f) * std::clamp(1.0f - u * u, 0.0f, 1.0f);
            uint8_t* texel = &image.rgba[(size_t(y) * k_Width + x) * 4];
            texel[0] = uint8_t(std::lround(255.0f * glow));
            // Green and blue follow the square of the glow, so they fade faster than red and the
            // dim parts turn a purer red. A glow of 0.5 gives red 128, green 10 and blue 6.
            texel[1] = uint8_t(std::lround(40.0f * glow * glow));
            texel[2] = uint8_t(std::lround(24.0f * glow * glow));
            texel[3] = 255;
        }
    return image;
}

std::vector<GeneratedFile> TurretFiles()
{
    std::string smear, error;
    if (!WriteDds(LightHorizontalSmearRed(), {DdsEncoding::RGBA8, true, false}, smear, error))
        throw std::logic_error("turret flare: " + error);
    return {
        {"models/Turret.zrv", ModelFile(TurretModel())},
        {"models/MasterTurret.zrv", ModelFile(MasterTurretModel())},
        {"textures/Texture_LightHorizontalSmear_Red.dds", smear},
    };
}
}
