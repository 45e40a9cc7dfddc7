/*
 * Reads a material file into a new or an existing material. The root's first member names the kind
 * and holds its values; the type is resolved through reflection, checked against the two known
 * kinds and, on reload, against the material already there. Phong values are then validated and
 * their map entries swapped for texture names before reflection fills the object. Refusals happen
 * before a texture is loaded or a material is made or changed, and that order has to be kept.
 */
#include <cstdio>
#include <string>

#include "Core/Core_Core.h"
#include "Core/Core_TypeInfoHash.h"
#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Reflection/ReadContext.h"
#include "Reflection/Reflection.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

namespace Vireo
{
namespace
{
// Maps a Phong file must name; the other two may be left out.
bool IsRequiredMap(int index)
{
    return index == 0 || index == 1 || index == 4;
}

// Returns null so that a caller can report and fail in one statement.
Material* Refuse(const char* path, const char* what)
{
    std::printf("Refusing material file '%s': %s.\n", path, what);
    return nullptr;
}

const std::string* TextMember(const Object& entry, const char* name)
{
    // The result points into entry and holds only until that entry is replaced.
    const auto found = entry.FindChild(CStrRef(name));
    return found != entry.ChildrenEnd() && found->GetValue().IsString() ? &found->GetValue().GetString() : nullptr;
}

// Checks every map entry before any texture is asked for; null on success.
const char* CheckMaps(const Object& values, std::string& reason)
{
    for (int index = 0; index < PhongMaterial::k_MapCount; ++index)
    {
        const char* name = PhongMaterial::k_MapNames[index];
        const auto member = values.FindChild(CStrRef(name));
        if (member == values.ChildrenEnd())
        {
            // The text lives in the caller's reason string, so the returned pointer stays good
            // after this function ends.
            if (IsRequiredMap(index))
                return (reason = std::string("it has no \"") + name + "\"").c_str();
            continue;
        }
        const Object& entry = member->GetValue();
        if (!entry.IsComposition() || TextMember(entry, "ResourceFile") == nullptr ||
            TextMember(entry, "ResourceName") == nullptr)
            return (reason = std::string("\"") + name + "\" needs the texts \"ResourceFile\" and \"ResourceName\"")
                .c_str();
    }
    return nullptr;
}

// Loads each named map's texture and puts its registry name in place of the entry.
void ResolveMaps(const char* path, Object& values)
{
    const std::string file(path);
    const std::size_t slash = file.rfind('\\');
    // Keeps the trailing backslash: "data\materials\a.json" gives "data\materials\", and a path
    // without a backslash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    for (int index = 0; index < PhongMaterial::k_MapCount; ++index)
    {
        const auto member = values.FindChild(CStrRef(PhongMaterial::k_MapNames[index]));
        if (member == values.ChildrenEnd())
            continue;
        // Dereferenced unchecked, which relies on CheckMaps having passed. Both references point
        // into the entry, so they cannot be used once it is overwritten.
        const std::string& resourceFile = *TextMember(member->GetValue(), "ResourceFile");
        const std::string& resourceName = *TextMember(member->GetValue(), "ResourceName");
        // What the writer saves for an unset map: no file means no map (or the
        // texture already registered under the name), never the material's folder.
        if (resourceFile.empty())
        {
            const Handle<Texture> shared =
                resourceName.empty() ? Handle<Texture>() : Resources::Get<Texture>(resourceName);
            member->GetValue() = Object(CStrRef(shared.IsValid() ? shared->GetResourceName() : std::string()));
            continue;
        }
        // Paths the registry wrote name the root; others are beside the material.
        const std::string texturePath =
            resourceFile.find("resources") != std::string::npos ? resourceFile : folder + resourceFile;
        const Handle<Texture> texture =
            Resources::Load<Texture>(texturePath, resourceName, true, UniqueId::Generate());
        if (!texture.IsValid() && !texturePath.empty() && !Resources::IsPathAllowed(texturePath, true))
            std::printf("Material file '%s': \"%s\" names '%s' outside the resource root; the map is left unset.\n",
                        path, PhongMaterial::k_MapNames[index], texturePath.c_str());
        // A texture that did not load leaves an empty name here and does not fail the material.
        member->GetValue() = Object(CStrRef(texture.IsValid() ? texture->GetResourceName() : std::string()));
    }
}
}

Material* LoadMaterialFile(const char* path, Material* material)
{
    Object file;
    if (path == nullptr || !JSONSerializer::DeserializeObject(file, path))
        return nullptr;
    if (!file.IsComposition() || file.GetNumChildren() == 0)
        return Refuse(path, "the root has no member naming the material kind");
    // Members that do not fit are reported with the file they are in.
    const ReadContext context("'" + std::string(path) + "'");
    // Only the first member counts. {"MeshEffectsMaterial": {"FaceDisplacement": 0.5}} resolves to
    // the mesh effects kind, whose new object starts at 0.0 and is then set to 0.5.
    Object::Child& kind = file.GetChild(0);
    const Handle<Type> type = Reflection::GetType(kind.GetName());
    if (!type.IsValid())
    {
        std::printf("Attempting to load invalid material file '%s'!\n", path);
        return nullptr;
    }
    const bool phong = type->GetTypeHash() == TypeInfoHash<PhongMaterial>();
    const bool meshEffects = type->GetTypeHash() == TypeInfoHash<MeshEffectsMaterial>();
    if (!phong && !meshEffects)
        return nullptr;
    Object& values = kind.GetValue();
    if (!values.IsComposition())
        return Refuse(path, (std::string("the value of \"") + kind.GetName() + "\" is not an object").c_str());
    // The object is filled in place and cannot change its class, so the file has to name the kind
    // it already has.
    if (material != nullptr)
    {
        const Handle<Class> own = material->GetType();
        if (!own.IsValid() || own->GetTypeHash() != type->GetTypeHash())
            return Refuse(path, (std::string("it now names \"") + kind.GetName() +
                                 "\", another material kind than the one loaded")
                                    .c_str());
    }

    if (meshEffects)
    {
        // Constructed only after the last check, so no refusal has an object to free.
        if (material == nullptr)
            material = New::Construct<MeshEffectsMaterial>(Core::GetAllocator(), 0.0f);
        FromObject(values, RefVariant(*material));
        return material;
    }

    std::string reason;
    // Has to pass before ResolveMaps, which loads textures and reads the entries without checking
    // them again.
    if (CheckMaps(values, reason) != nullptr)
        return Refuse(path, reason.c_str());
    ResolveMaps(path, values);
    if (material == nullptr)
        material = New::Construct<PhongMaterial>(Core::GetAllocator());
    // The maps are plain texts by now, either a registered texture's name or empty.
    FromObject(values, RefVariant(*material));
    return material;
}
}
