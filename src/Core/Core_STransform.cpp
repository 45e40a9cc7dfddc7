#include "Core/Core_STransform.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::STransform, "STransform")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\\\..\\\\..\\\\..\\\\src\\\\Core\\\\Core_STransform");
}

namespace Vireo
{
void STransform::UpdateSpace(Handle<Space>, Tuple::Range transforms)
{
    for (const auto entry : transforms)
    {
        const Handle<CTransform>& transform = entry.Get<0>();
        if (transform.IsValid())
            transform->Clean();
    }
}

void STransform::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>& transform)
{
    if (transform.IsValid())
        transform->Clean();
}

Handle<Class> STransform::GetType() const
{
    return GetStaticType<STransform>();
}
}
