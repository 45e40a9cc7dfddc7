/*
 * Produces the default models and textures in memory and writes lists of generated files to disk.
 * Shapes and images are turned into bytes first, and a failure there throws, since the inputs are
 * fixed in the code. WriteFiles knows nothing of the content: it takes path and byte pairs and
 * reports disk errors through its return value and message.
 */
#include "BuiltInAssets.h"

#include "DdsWriter.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
// Ends in a separator because the file names are appended to it directly.
const char* k_TextureFolder = "?.\\resources\\textures\\default\\";

std::string ModelBytes(const StaticModel& model)
{
    std::string bytes, error;
    if (!WriteStaticModel(model, bytes, error))
        throw std::logic_error("built-in model: " + error);
    return bytes;
}

std::string TextureBytes(const Image& image)
{
    std::string bytes, error;
    // The options ask for a full mip chain and the legacy header without the DX10 extension.
    if (!WriteDds(image, {DdsEncoding::RGBA8, true, false}, bytes, error))
        throw std::logic_error("built-in texture: " + error);
    return bytes;
}

// A white disc with a smooth falloff to transparent at its rim.
Image GodRaySprite(uint32_t size)
{
    // The colour is white even where alpha is 0, so filtering and the mip levels cannot darken the
    // rim.
    Image image = SolidImage(size, size, 0x00FFFFFFu);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            // Texel centres map to -1..1 on both axes. At size 64, texel 31 gives -0.0156 on each
            // axis, a distance of 0.022 and an alpha of 0.978 squared * 255 = 244. The corners lie
            // beyond distance 1 and are clamped to 0.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            image.rgba[(size_t(y) * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(falloff * falloff * 255));
        }
    return image;
}
}

Material DefaultMaterial(const std::string& name)
{
    Material material;
    std::string folder = k_TextureFolder;
    material.diffuseMap = folder + "DefaultModelTexture.DDS";
    material.normalMap = folder + "DefaultNormalMap.DDS";
    material.unusedMap = folder + "DefaultRoughnessMap.DDS";
    material.emissiveMap = folder + "DefaultEmessiveMap.DDS";
    material.name = name;
    return material;
}

std::vector<GeneratedFile> BuiltInAssets()
{
    // The cube's key is the one scenes assign their own materials to.
    return {
        {"models/default/Cube.zrv", ModelBytes(MakeCube(1.0f, DefaultMaterial("initialShadingGroup2")))},
        // The light volume: unit radius, outward faces, drawn without indices.
        {"models/default/Sphere.zrv", ModelBytes(MakeSphere(1.0f, 16, 24, DefaultMaterial("initialShadingGroup")))},
        {"models/default/Cone.zrv", ModelBytes(MakeCone(0.5f, 1.0f, 24, DefaultMaterial("initialShadingGroup")))},
        {"models/default/Capsule.zrv",
         ModelBytes(MakeCapsule(0.25f, 0.25f, 12, 24, DefaultMaterial("initialShadingGroup")))},
        {"textures/default/DefaultModelTexture.DDS", TextureBytes(SolidImage(4, 4, 0xFFFFFFFFu))},
        {"textures/default/DefaultNormalMap.DDS", TextureBytes(SolidImage(4, 4, 0xFFFF8080u))},
        {"textures/default/DefaultRoughnessMap.DDS", TextureBytes(SolidImage(4, 4, 0xFFFFFFFFu))},
        {"textures/default/DefaultMetallicMap.DDS", TextureBytes(SolidImage(4, 4, 0xFF000000u))},
        {"textures/default/DefaultEmessiveMap.DDS", TextureBytes(SolidImage(4, 4, 0xFF000000u))},
        {"textures/TAKEDISBITCH.DDS", TextureBytes(GodRaySprite(64))},
    };
}

// Files are handled in list order and those already written stay in place when a later one fails.
// An empty list succeeds.
bool WriteFiles(const std::string& root, const std::vector<GeneratedFile>& files, std::string& error)
{
    for (const GeneratedFile& file : files)
    {
        std::filesystem::path path = std::filesystem::path(root) / file.relativePath;
        std::error_code code;
        // The error code is not examined here; a folder that could not be made shows up when the
        // file in it fails to open.
        std::filesystem::create_directories(path.parent_path(), code);
        std::filesystem::path temporary = path;
        temporary += ".tmp";
        {
            // The bytes go to a sibling file that is then renamed over the target, so a failed
            // write leaves an existing target untouched. The inner scope closes the stream before
            // the rename, which Windows needs.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
            if (!out)
            {
                error = "cannot write " + temporary.string();
                return false;
            }
        }
        std::filesystem::rename(temporary, path, code);
        if (code)
        {
            error = "cannot write " + path.string() + ": " + code.message();
            // This overwrites the error code, so the message has to be built before it.
            std::filesystem::remove(temporary, code);
            return false;
        }
    }
    return true;
}
}
