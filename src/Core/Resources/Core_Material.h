#pragma once

#include "Core/Resources/Core_Resource.h"

namespace Vireo
{
// Base of the two material kinds (Phong and mesh effects): resources of kind Material.
class Material : public Resource
{
public:
    static constexpr ResourceType k_ResourceKind = ResourceType::Material;

protected:
    Material() : Resource(ResourceType::Material) {}
};

// Reads the material file at path (a full path). With material null it makes a
// new material of the kind the file names (the caller owns it); otherwise it
// fills that material in place. Null on every failure; a refused file changes
// nothing and loads no texture.
Material* LoadMaterialFile(const char* path, Material* material);

namespace _internal
{
// The deleter of every material handle; null does nothing.
void _handle_material_deleter(Material* material);
}
}
