/*
 * Checks what the reflection library reports about the resource classes, and whether constructors
 * found there build working materials. The first test looks classes up by name and compares bases,
 * constructor counts, destructors and fields with a table. The second picks a constructor through
 * ConstructorTaking, runs it on raw stack memory and reads the result back through the material's
 * getters. KindOf runs before the lookups, and an object built in raw memory has to be destroyed
 * by hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_TypeOf.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Skeleton.h"
#include "Core/Resources/Core_Texture.h"
#include "Reflection/Arguments.h"
#include "Reflection/Class.h"
#include "Reflection/Constructor.h"
#include "Reflection/NamedField.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"

namespace Vireo::Test
{
namespace
{
// Names come in the order the class lists its bases, so Archetype has to give Entity before
// Resource.
std::vector<std::string> BaseNames(const Class& type)
{
    std::vector<std::string> names;
    for (const Handle<Class>& base : type.GetBaseClasses())
        names.push_back(base->GetName());
    return names;
}

// Inherited fields are not expected here: MeshEffectsMaterial lists FaceDisplacement alone,
// without anything from Material.
std::vector<std::string> OwnFieldNames(const Class& type)
{
    std::vector<std::string> names;
    for (const Handle<NamedField>& field : type.GetNamedFields())
        names.push_back(field->GetName());
    return names;
}

// The constructor whose parameters are exactly the arguments' types; the layer
// itself reads arguments without checking them.
Handle<Constructor> ConstructorTaking(const Class& type, const Arguments& arguments)
{
    for (const Handle<Constructor>& constructor : type.GetConstructors())
    {
        const TypeList& parameters = constructor->GetArgumentTypes();
        // A count mismatch is dropped here, so the loop below can index both lists with the same
        // i.
        if (constructor->IsDefault() || parameters.size() != arguments.Size())
            continue;
        bool same = true;
        // Types have to match exactly, without conversion: a float argument does not select a
        // constructor taking a Vector3, even when the counts agree.
        for (std::size_t i = 0; i < parameters.size(); ++i)
            same = same && parameters[i]->IsEqualTo(*arguments[i].GetVariant().GetDataType());
        if (same)
            return constructor;
    }
    // An empty handle means no match; callers test IsValid before using the result.
    return Handle<Constructor>();
}
}

// What the reflection library is told of each resource class: the editor, the
// trigger system and scene reading see the resources only through this.
TEST(ResourceRegistration, ClassesHaveTheirBasesConstructorsAndPropertiesInOrder)
{
    // Defines the types first, so that GetType can find them by name below.
    KindOf<PhongMaterial>();
    KindOf<MeshEffectsMaterial>();
    KindOf<Texture>();
    KindOf<Skeleton>();
    KindOf<Model>();
    KindOf<Archetype>();
    struct Case
    {
        const char* name;
        std::vector<std::string> bases;
        std::size_t constructors;
        int destructor; // -1: not stated
        std::vector<std::string> fields;
    };
    // A row reads name, bases, constructor count, destructor state, fields. PhongMaterial, for
    // one, has the single base Material, 8 constructors, a destructor and 11 fields in exactly
    // this order.
    const Case cases[] = {
        {"Resource", {}, 0, -1, {}},
        {"Material", {"Resource"}, 0, 0, {}},
        {"PhongMaterial",
         {"Material"},
         8,
         1,
         {"Opacity", "Roughness", "Metallic", "EmissiveIntensity", "DiffuseMap", "NormalMap", "RoughnessMap",
          "MetallicMap", "EmissiveMap", "Diffuse", "Emissive"}},
        {"MeshEffectsMaterial", {"Material"}, 3, 1, {"FaceDisplacement"}},
        {"Texture", {"Resource"}, 0, -1, {}},
        {"Skeleton", {"Resource"}, 0, -1, {}},
        {"Model", {"Resource"}, 0, 0, {"PolyCount", "AABB", "MaterialKeys"}},
        {"Archetype", {"Entity", "Resource"}, 3, 1, {}},
        {"Resources", {}, 0, -1, {"GetArchetype"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Handle<Class> type = Reflection::GetType(c.name).DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        EXPECT_EQ(c.bases, BaseNames(*type));
        EXPECT_EQ(c.constructors, type->GetConstructors().size());
        // 1 expects a destructor and 0 expects none; -1 skips the check.
        if (c.destructor >= 0)
        {
            EXPECT_EQ(c.destructor == 1, type->GetDestructor().IsValid());
        }
        EXPECT_EQ(c.fields, OwnFieldNames(*type));
    }
}

TEST(ResourceRegistration, PhongConstructorsTakeTheLeadingValuesAndDefaultTheRest)
{
    using ZRV_Math::Vector3;
    const Handle<Class> type = KindOf<PhongMaterial>();
    struct Case
    {
        std::size_t count;
        Arguments arguments;
        Vector3 diffuse, emissive;
        float opacity, roughness, metallic, emissiveIntensity;
    };
    const Vector3 grey(0.5f, 0.25f, 0.75f);
    const Vector3 dark(0.0f, 0.125f, 0.0f);
    // Values not passed take defaults. With one argument only diffuse is given, so emissive is
    // expected as (1, 1, 1), opacity as 1, roughness and metallic as 0 and emissive intensity as
    // 1; with three, emissive and opacity come from the arguments too.
    const Case cases[] = {
        {1, Arguments(ValVariant(grey)), grey, Vector3(1, 1, 1), 1.0f, 0.0f, 0.0f, 1.0f},
        {3, Arguments(ValVariant(grey), ValVariant(dark), ValVariant(0.25f)), grey, dark, 0.25f, 0.0f, 0.0f, 1.0f},
        {6,
         Arguments(ValVariant(grey), ValVariant(dark), ValVariant(0.25f), ValVariant(0.5f), ValVariant(0.75f),
                   ValVariant(3.0f)),
         grey, dark, 0.25f, 0.5f, 0.75f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        const Handle<Constructor> constructor = ConstructorTaking(*type, c.arguments);
        ASSERT_TRUE(constructor.IsValid());
        // Construct builds into memory the caller owns, so the buffer needs the size and alignment
        // of the class.
        alignas(PhongMaterial) unsigned char memory[sizeof(PhongMaterial)];
        ASSERT_TRUE(constructor->Construct(c.arguments, memory));
        auto* material = reinterpret_cast<PhongMaterial*>(memory);
        EXPECT_EQ(c.diffuse, material->GetDiffuse());
        EXPECT_EQ(c.emissive, material->GetEmissive());
        EXPECT_EQ(c.opacity, material->GetOpacity());
        EXPECT_EQ(c.roughness, material->GetRoughness());
        EXPECT_EQ(c.metallic, material->GetMetallic());
        EXPECT_EQ(c.emissiveIntensity, material->GetEmissiveIntensity());
        for (int index = 0; index < PhongMaterial::k_MapCount; ++index)
            EXPECT_FALSE(material->i_Map(index).IsValid()) << PhongMaterial::k_MapNames[index];
        EXPECT_EQ(ResourceType::Material, material->GetResourceType());
        EXPECT_TRUE(material->IsRuntime());
        // The buffer does not own the object, so the destructor is called by hand before the
        // memory goes out of scope.
        material->~PhongMaterial();
    }
    // The maps are no constructor arguments of the registered forms.
    const Arguments seven(ValVariant(grey), ValVariant(dark), ValVariant(0.25f), ValVariant(0.5f), ValVariant(0.75f),
                          ValVariant(3.0f), ValVariant(Handle<Texture>()));
    // The six leading values match a constructor, but the same six plus a texture handle match
    // none.
    EXPECT_FALSE(ConstructorTaking(*type, seven).IsValid());

    const Arguments displacement(ValVariant(2.5f));
    const Handle<Constructor> meshEffects = ConstructorTaking(*KindOf<MeshEffectsMaterial>(), displacement);
    ASSERT_TRUE(meshEffects.IsValid());
    alignas(MeshEffectsMaterial) unsigned char memory[sizeof(MeshEffectsMaterial)];
    ASSERT_TRUE(meshEffects->Construct(displacement, memory));
    auto* material = reinterpret_cast<MeshEffectsMaterial*>(memory);
    EXPECT_EQ(2.5f, material->GetFaceDisplacement());
    EXPECT_EQ(ResourceType::Material, material->GetResourceType());
    material->~MeshEffectsMaterial();
}
}
