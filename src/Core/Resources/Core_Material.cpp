/*
 * Registers the Material base class and its handle type for reflection and supplies the deleter
 * that material handles use.
 */
#include "Core/Resources/Core_Material.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::Material, "Material")
{
    SetSize();
    AddBase<Vireo::Resource>();
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Material, "Handle<Material>")

namespace Vireo::_internal
{
void _handle_material_deleter(Material* material)
{
    New::Destroy(material);
}
}
