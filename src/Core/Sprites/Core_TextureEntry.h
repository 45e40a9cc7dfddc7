#pragma once

#include <string>

#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Texture.h"
#include "Util/Object.h"

namespace Vireo
{
// The saved form of a texture reference, shared by every holder that stores a
// texture as a resource entry (sprites, sky boxes, particle emitters).
class TextureEntry
{
public:
    // The resource name a held texture is saved under; "" for none, an unloaded
    // one or one made at run time (those cannot be loaded back).
    static std::string GetName(const Handle<Texture>& texture);
    // The loaded texture of that name; empty when none is loaded. Loads nothing.
    static Handle<Texture> Find(const std::string& name);
    // The entry object of the held texture, or the null object when the name is empty.
    static Object Serialize(const Handle<Texture>& texture, const std::string& name);
    // Loads the entry as a texture; the loaded texture's name, "" when none results.
    static std::string Deserialize(const Object& entry);
    // The name the renderer holds the image under; "" without a valid texture.
    static const std::string& GetRendererName(const Handle<Texture>& texture);
};
}
