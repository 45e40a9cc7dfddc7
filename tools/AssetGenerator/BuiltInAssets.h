#pragma once

// The fixed files the engine reads at start-up, written under a resource
// root (the build's "resources" folder):
//   models/default/Cube.zrv, Sphere.zrv, Cone.zrv, Capsule.zrv
//   textures/default/DefaultModelTexture.DDS, DefaultNormalMap.DDS,
//     DefaultRoughnessMap.DDS, DefaultMetallicMap.DDS, DefaultEmessiveMap.DDS
//   textures/TAKEDISBITCH.DDS (the god-ray sprite)

#include "ZrvFormat.h"

#include <string>
#include <vector>

namespace Vireo::AssetGenerator
{
struct GeneratedFile
{
    std::string relativePath; // below the resource root, '/' separated
    std::string bytes;
};

// The material every built-in model carries: white, opaque, the default
// textures, and `name` as its key.
Material DefaultMaterial(const std::string& name);

// Every built-in file with its content.
std::vector<GeneratedFile> BuiltInAssets();

// Writes `files` under `root`, creating folders; false with a message on the
// first file that cannot be written.
bool WriteFiles(const std::string& root, const std::vector<GeneratedFile>& files, std::string& error);
}
