#pragma once

#include <string>

#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Material.h"
#include "Reflection/Class.h"
#include "Util/Object.h"

namespace Vireo
{
// One material slot of a model component: the slot's key and its material.
struct MaterialEntry
{
    MaterialEntry() = default;
    MaterialEntry(const std::string& key, const Handle<Vireo::Material>& material) : Key(key), Material(material) {}
    MaterialEntry(const MaterialEntry& other) = default;
    MaterialEntry& operator=(const MaterialEntry& other) = default;
    virtual ~MaterialEntry() = default;

    virtual Handle<Class> GetType() const;

    // The saved form of the material: its resource name, "" for none or a
    // material made at run time.
    std::string i_GetMaterialName() const;
    // Looks the name up among the loaded materials; unknown names clear it.
    void i_SetMaterialName(const std::string& name);
    Object i_SerializeMaterial(const std::string& name) const;
    std::string i_DeserializeMaterial(const Object& entry) const;

    std::string Key;
    Handle<Vireo::Material> Material;
};
}
