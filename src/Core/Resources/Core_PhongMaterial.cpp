/*
 * Registers the material with reflection and implements its copying, map access and saving. The
 * maps are reached by index 0 to 4 through i_Map, and k_MapNames lists their property names in the
 * same order, so registration, assignment, destruction and Save share one numbering. Reflection
 * sees a map only as a text, the texture's name; Save lets the generic conversion write the
 * properties first and then puts a file and name entry in place of each of those texts.
 */
#include "Core/Resources/Core_PhongMaterial.h"

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

using Vireo::PhongMaterial;
using ZRV_Math::Vector3;

namespace
{
// A map as the editor and the generic conversion see it: the texture's name
// while the map is set and the texture came from a file.
template <int Index>
std::string MapName(const PhongMaterial& material)
{
    // IsValid comes first because IsRuntime is called through the handle. A texture with an empty
    // file gives "" even when it has a name.
    const Vireo::Handle<Vireo::Texture>& map = material.i_Map(Index);
    return map.IsValid() && !map->IsRuntime() ? map->GetResourceName() : std::string();
}

// Looks only among textures already registered and reads no file, so a name that is not loaded yet
// leaves the map empty.
template <int Index>
void SetMapByName(PhongMaterial& material, const std::string& name)
{
    material.i_Map(Index) = Vireo::Resources::Get<Vireo::Texture>(name);
}
}

VIREO_REGISTER_TYPE(Vireo::PhongMaterial, "PhongMaterial")
{
    SetSize();
    AddBase<Vireo::Material>();
    AddDefaultConstructor();
    AddCopyConstructor();
    // Default arguments are not part of a constructor's type, so each argument count is registered
    // by itself. The maps are not among these arguments and are set as properties.
    AddConstructor<const Vector3&>();
    AddConstructor<const Vector3&, const Vector3&>();
    AddConstructor<const Vector3&, const Vector3&, float>();
    AddConstructor<const Vector3&, const Vector3&, float, float>();
    AddConstructor<const Vector3&, const Vector3&, float, float, float>();
    AddConstructor<const Vector3&, const Vector3&, float, float, float, float>();
    AddDestructor();
    AddProperty("Opacity", &PhongMaterial::GetOpacity, &PhongMaterial::SetOpacity);
    AddProperty("Roughness", &PhongMaterial::GetRoughness, &PhongMaterial::SetRoughness);
    AddProperty("Metallic", &PhongMaterial::GetMetallic, &PhongMaterial::SetMetallic);
    AddProperty("EmissiveIntensity", &PhongMaterial::GetEmissiveIntensity, &PhongMaterial::SetEmissiveIntensity);
    // The template index must be the position of the same name in k_MapNames, since Save finds
    // these members by that name.
    AddProperty("DiffuseMap", &MapName<0>, &SetMapByName<0>);
    AddProperty("NormalMap", &MapName<1>, &SetMapByName<1>);
    AddProperty("RoughnessMap", &MapName<2>, &SetMapByName<2>);
    AddProperty("MetallicMap", &MapName<3>, &SetMapByName<3>);
    AddProperty("EmissiveMap", &MapName<4>, &SetMapByName<4>);
    using VectorSetter = void (PhongMaterial::*)(const Vector3&);
    // SetDiffuse and SetEmissive also have three-float overloads, so the cast is needed to pick
    // the one taking a vector.
    AddProperty("Diffuse", &PhongMaterial::GetDiffuse, static_cast<VectorSetter>(&PhongMaterial::SetDiffuse));
    AddProperty("Emissive", &PhongMaterial::GetEmissive, static_cast<VectorSetter>(&PhongMaterial::SetEmissive));
}

namespace Vireo
{
// Must keep the order of the table in i_Map and the spelling of the registered properties. With
// another spelling Save would not find the converted text and would add a second member beside it.
const char* const PhongMaterial::k_MapNames[k_MapCount] = {"DiffuseMap", "NormalMap", "RoughnessMap", "MetallicMap",
                                                           "EmissiveMap"};

PhongMaterial::PhongMaterial(const Vector3& diffuse, const Vector3& emissive, float opacity, float roughness,
                             float metallic, float emissiveIntensity, const Handle<Texture>& diffuseMap,
                             const Handle<Texture>& normalMap, const Handle<Texture>& roughnessMap,
                             const Handle<Texture>& metallicMap, const Handle<Texture>& emissiveMap)
    : i_Diffuse(diffuse),
      i_Emissive(emissive),
      i_Opacity(opacity),
      i_Roughness(roughness),
      i_Metallic(metallic),
      i_EmissiveIntensity(emissiveIntensity),
      i_DiffuseMap(diffuseMap),
      i_NormalMap(normalMap),
      i_RoughnessMap(roughnessMap),
      i_MetallicMap(metallicMap),
      i_EmissiveMap(emissiveMap)
{
}

// The bases are default-built, not copied, which is what leaves the source's name and file behind.
// CoreObject is named here because the most derived class constructs a virtual base.
PhongMaterial::PhongMaterial(const PhongMaterial& other)
    : CoreObject(),
      Material(),
      i_Diffuse(other.i_Diffuse),
      i_Emissive(other.i_Emissive),
      i_Opacity(other.i_Opacity),
      i_Roughness(other.i_Roughness),
      i_Metallic(other.i_Metallic),
      i_EmissiveIntensity(other.i_EmissiveIntensity),
      i_DiffuseMap(other.i_DiffuseMap),
      i_NormalMap(other.i_NormalMap),
      i_RoughnessMap(other.i_RoughnessMap),
      i_MetallicMap(other.i_MetallicMap),
      i_EmissiveMap(other.i_EmissiveMap)
{
}

// No base assignment is called, which is what keeps the target's identity. A new value needs its
// own line here, while a new map is covered by the loop once k_MapCount and i_Map include it.
PhongMaterial& PhongMaterial::operator=(const PhongMaterial& other)
{
    i_Diffuse = other.i_Diffuse;
    i_Emissive = other.i_Emissive;
    i_Opacity = other.i_Opacity;
    i_Roughness = other.i_Roughness;
    i_Metallic = other.i_Metallic;
    i_EmissiveIntensity = other.i_EmissiveIntensity;
    for (int index = 0; index < k_MapCount; ++index)
        i_Map(index) = other.i_Map(index);
    return *this;
}

PhongMaterial::~PhongMaterial()
{
    // Released EmissiveMap first, DiffuseMap last.
    for (int index = k_MapCount - 1; index >= 0; --index)
        i_Map(index).Reset();
}

// The table holds addresses inside this object, so it is built on each call and cannot be static.
// Index 2, for example, gives i_RoughnessMap.
Handle<Texture>& PhongMaterial::i_Map(int index)
{
    Handle<Texture>* const maps[k_MapCount] = {&i_DiffuseMap, &i_NormalMap, &i_RoughnessMap, &i_MetallicMap,
                                               &i_EmissiveMap};
    return *maps[index];
}

// Const is dropped only to reuse the table above: that overload writes nothing, and the result is
// const again for the caller.
const Handle<Texture>& PhongMaterial::i_Map(int index) const
{
    return const_cast<PhongMaterial*>(this)->i_Map(index);
}

Handle<Class> PhongMaterial::GetType() const
{
    return KindOf<PhongMaterial>();
}

bool PhongMaterial::Save(const char* path) const
{
    Object root(ot_Composition);
    // A reference to the child inside root, so the entries set below land in the tree that is
    // written.
    Object& values =
        root.AddChild(CStrRef("PhongMaterial"), ToObject(RefVariant(const_cast<PhongMaterial&>(*this)))).GetValue();
    for (int index = 0; index < k_MapCount; ++index)
    {
        const Handle<Texture>& map = i_Map(index);
        Object entry(ot_Composition);
        // An unset map writes both texts as "". A runtime texture, which MapName gives as "",
        // keeps its name here beside an empty ResourceFile.
        entry.AddChild(CStrRef("ResourceFile"), Object(CStrRef(map.IsValid() ? map->GetResourceFile() : "")));
        entry.AddChild(CStrRef("ResourceName"), Object(CStrRef(map.IsValid() ? map->GetResourceName() : "")));
        const auto member = values.FindChild(CStrRef(k_MapNames[index]));
        if (member != values.ChildrenEnd())
            member->GetValue() = std::move(entry);
        else
            values.AddChild(CStrRef(k_MapNames[index]), std::move(entry));
    }
    return JSONSerializer::SerializeObject(root, path, false);
}
}
