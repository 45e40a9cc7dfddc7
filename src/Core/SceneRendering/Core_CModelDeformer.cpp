/*
 * Registers the model deformer component with reflection, exposing its offset and strength as
 * editable properties, and stores both values as given.
 */
#include "Core/SceneRendering/Core_CModelDeformer.h"

#include "Core/Core_Registration.h"

using Vireo::CModelDeformer;

VIREO_REGISTER_TYPE(Vireo::CModelDeformer, "CModelDeformer")
{
    SetSize();
    // Served by the two-argument constructor through its default arguments: offset (0,0,0) and
    // strength 1.
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CModelDeformer", true);
    AddProperty("Offset", &CModelDeformer::Offset);
    AddProperty("Strength", &CModelDeformer::Strength);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CModelDeformer, "Handle<CModelDeformer>")

namespace Vireo
{
CModelDeformer::CModelDeformer(const Vector3& offset, float strength) : Offset(offset), Strength(strength) {}

Handle<Class> CModelDeformer::GetType() const
{
    return GetStaticType<CModelDeformer>();
}
}
