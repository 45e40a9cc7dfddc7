#pragma once

// Files made for one test with the asset generator, under the build's
// test-output folder (tests run with the build folder as working directory).

#include "BuiltInAssets.h"
#include "DdsWriter.h"
#include "ZrvFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace RendererTest
{
namespace Gen = Vireo::AssetGenerator;

inline const char* k_FixtureFolder = "test-data/fixtures/";

// Writes `bytes` to test-output/renderer/files/<name> and returns the path.
// Tests run as parallel processes that write the same names: each file is
// written aside and renamed into place, so no reader sees it half written.
inline std::string WriteTestFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder = "test-output/renderer/files";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    const std::filesystem::path aside = folder / (name + ".part" + std::to_string(::getpid()));
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_TRUE(out.good()) << aside;
    }
    std::error_code error;
    std::filesystem::rename(aside, path, error);
    EXPECT_FALSE(error) << path << ": " << error.message();
    return path.string();
}

inline std::string StaticModelBytes(const Gen::StaticModel& model)
{
    std::string bytes, error;
    EXPECT_TRUE(Gen::WriteStaticModel(model, bytes, error)) << error;
    return bytes;
}

inline std::string SkinnedModelBytes(const Gen::SkinnedModel& model)
{
    std::string bytes, error;
    EXPECT_TRUE(Gen::WriteSkinnedModel(model, bytes, error)) << error;
    return bytes;
}

inline std::string SkeletonBytes(const std::vector<Gen::Bone>& bones)
{
    std::string bytes, error;
    EXPECT_TRUE(Gen::WriteSkeleton(bones, bytes, error)) << error;
    return bytes;
}

inline std::string AnimationBytes(const std::vector<Gen::Track>& tracks)
{
    std::string bytes, error;
    EXPECT_TRUE(Gen::WriteAnimation(tracks, bytes, error)) << error;
    return bytes;
}

inline Gen::StaticVertex At(float x, float y, float z)
{
    Gen::StaticVertex v;
    v.position = {x, y, z};
    return v;
}

// The default textures (registered at start-up) under the key `name`.
inline Gen::Material NamedMaterial(const std::string& name)
{
    return Gen::DefaultMaterial(name);
}

inline const char* k_DefaultDiffuse = ".\\resources\\textures\\default\\DefaultModelTexture.DDS";
inline const char* k_DefaultNormal = ".\\resources\\textures\\default\\DefaultNormalMap.DDS";
inline const char* k_DefaultEmissive = ".\\resources\\textures\\default\\DefaultEmessiveMap.DDS";

// One subset over `vertices`, with indices 0..n-1.
inline Gen::StaticModel SoupModel(std::vector<Gen::StaticVertex> vertices, const Gen::Material& material)
{
    Gen::StaticModel model;
    model.materials = {material};
    model.subsets = {{0, 0, uint32_t(vertices.size())}};
    for (uint32_t i = 0; i < vertices.size(); ++i)
        model.indices.push_back(i);
    model.vertices = std::move(vertices);
    return model;
}

// Replaces the first occurrence of `from` (which must be there).
inline std::string Replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}
}
