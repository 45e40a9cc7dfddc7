#pragma once

#include <string>

#include "Core/Resources/Core_Resource.h"

namespace Vireo
{
// A texture the renderer holds under the file's path; the resource only names it.
class Texture : public Resource
{
public:
    static constexpr ResourceType k_ResourceKind = ResourceType::Texture;

    explicit Texture(const std::string& file);

    // The name the renderer holds the image under: the full path the registry built.
    const std::string& GetTextureFile() const { return i_TextureFile; }
    // Whether the renderer holds an image under the texture file.
    bool IsLoaded() const;

    bool Save(const char* path) const override;
    Handle<Class> GetType() const override;

private:
    std::string i_TextureFile;
};
}
