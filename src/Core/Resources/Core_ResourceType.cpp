/*
 * Names the resource kinds twice, as reflection constants and as a table for messages; both must
 * follow the enum when a kind is added.
 */
#include "Core/Resources/Core_ResourceType.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::ResourceType, "ResourceType")
{
    using Vireo::ResourceType;
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    SetIntegralType<int>();
    // Archetype is registered before Skeleton; lookups go by value, not by this order.
    AddEnumConstant("Animation", ResourceType::Animation);
    AddEnumConstant("Texture", ResourceType::Texture);
    AddEnumConstant("Material", ResourceType::Material);
    AddEnumConstant("Model", ResourceType::Model);
    AddEnumConstant("ParticleEmitter", ResourceType::ParticleEmitter);
    AddEnumConstant("Archetype", ResourceType::Archetype);
    AddEnumConstant("Skeleton", ResourceType::Skeleton);
}

namespace Vireo
{
const char* GetResourceTypeName(ResourceType type)
{
    // Indexed by the enum's value, so Skeleton (5) stands before Archetype (6), unlike the
    // registration above.
    static const char* const k_Names[k_ResourceTypeCount] = {"Animation",       "Texture",  "Material", "Model",
                                                             "ParticleEmitter", "Skeleton", "Archetype"};
    const int value = static_cast<int>(type);
    // The range is tested before indexing because a cast can produce any int: -1 and 7 both give
    // "unknown".
    return value >= 0 && value < k_ResourceTypeCount ? k_Names[value] : "unknown";
}
}
