/*
 * Declares a material whose values and maps are members behind inline getters and setters. A
 * setter only stores, so a change takes effect when the member is next read. The maps can also be
 * reached by index through i_Map, which lets code treat all five in one loop. They are held by
 * handle, so several materials can share a texture, and an empty handle means the map is not set.
 */
#pragma once

#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_Texture.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// A surface of two colours, four values and five texture maps, copied into the
// renderer's material records each frame. No value is clamped.
class PhongMaterial : public Material
{
public:
    using Vector3 = ZRV_Math::Vector3;

    // With no arguments both colours are Vector3::one, the surface is opaque and no map is set.
    // The constructor is not explicit, so a lone Vector3 converts to a material with that diffuse
    // colour.
    PhongMaterial(const Vector3& diffuse = Vector3::one, const Vector3& emissive = Vector3::one, float opacity = 1.0f,
                  float roughness = 0.0f, float metallic = 0.0f, float emissiveIntensity = 1.0f,
                  const Handle<Texture>& diffuseMap = Handle<Texture>(),
                  const Handle<Texture>& normalMap = Handle<Texture>(),
                  const Handle<Texture>& roughnessMap = Handle<Texture>(),
                  const Handle<Texture>& metallicMap = Handle<Texture>(),
                  const Handle<Texture>& emissiveMap = Handle<Texture>());
    // A runtime copy (new id, no name or file) sharing the maps.
    PhongMaterial(const PhongMaterial& other);
    // Values and maps; the target's name, file and id stay.
    PhongMaterial& operator=(const PhongMaterial& other);
    ~PhongMaterial() override;

    // Writes {"PhongMaterial": {...}} with each map as {"ResourceFile", "ResourceName"}.
    bool Save(const char* path) const override;
    Handle<Class> GetType() const override;

    const Vector3& GetDiffuse() const { return i_Diffuse; }
    void SetDiffuse(const Vector3& diffuse) { i_Diffuse = diffuse; }
    void SetDiffuse(float r, float g, float b) { i_Diffuse.Set(r, g, b); }
    const Vector3& GetEmissive() const { return i_Emissive; }
    void SetEmissive(const Vector3& emissive) { i_Emissive = emissive; }
    void SetEmissive(float r, float g, float b) { i_Emissive.Set(r, g, b); }
    float GetOpacity() const { return i_Opacity; }
    void SetOpacity(float opacity) { i_Opacity = opacity; }
    float GetRoughness() const { return i_Roughness; }
    void SetRoughness(float roughness) { i_Roughness = roughness; }
    float GetMetallic() const { return i_Metallic; }
    void SetMetallic(float metallic) { i_Metallic = metallic; }
    float GetEmissiveIntensity() const { return i_EmissiveIntensity; }
    void SetEmissiveIntensity(float intensity) { i_EmissiveIntensity = intensity; }

    // The map getters return a reference to the member, so it shows later changes and ends with
    // the material; copy the handle to keep the texture.
    const Handle<Texture>& GetDiffuseMap() const { return i_DiffuseMap; }
    void SetDiffuseMap(const Handle<Texture>& map) { i_DiffuseMap = map; }
    const Handle<Texture>& GetNormalMap() const { return i_NormalMap; }
    void SetNormalMap(const Handle<Texture>& map) { i_NormalMap = map; }
    const Handle<Texture>& GetRoughnessMap() const { return i_RoughnessMap; }
    void SetRoughnessMap(const Handle<Texture>& map) { i_RoughnessMap = map; }
    const Handle<Texture>& GetMetallicMap() const { return i_MetallicMap; }
    void SetMetallicMap(const Handle<Texture>& map) { i_MetallicMap = map; }
    const Handle<Texture>& GetEmissiveMap() const { return i_EmissiveMap; }
    void SetEmissiveMap(const Handle<Texture>& map) { i_EmissiveMap = map; }

    // The five maps in file order: Diffuse, Normal, Roughness, Metallic, Emissive.
    static constexpr int k_MapCount = 5;
    // These texts are both the reflected property names and the map keys in a saved file, so
    // renaming one changes the file format.
    static const char* const k_MapNames[k_MapCount];
    // Gives the member handle itself, so assigning to the result replaces the map. The index is
    // not checked and must be 0 to k_MapCount - 1.
    Handle<Texture>& i_Map(int index);
    const Handle<Texture>& i_Map(int index) const;

private:
    Vector3 i_Diffuse;
    Vector3 i_Emissive;
    float i_Opacity;
    float i_Roughness;
    float i_Metallic;
    float i_EmissiveIntensity;
    // A further map needs a member here, a place in k_MapCount, k_MapNames and i_Map's table, an
    // initialiser in both constructors and a registered property.
    Handle<Texture> i_DiffuseMap;
    Handle<Texture> i_NormalMap;
    Handle<Texture> i_RoughnessMap;
    Handle<Texture> i_MetallicMap;
    Handle<Texture> i_EmissiveMap;
};
}
