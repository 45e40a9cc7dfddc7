// A module with a registered type of its own and a window onto the type
// objects its template instances find.

#include "Core/Core_CTransform.h"
#include "Core/Core_Component.h"
#include "Core/Core_Registration.h"
#include "Core/Core_TypeOf.h"

namespace
{
class CHostRebuildProbe : public Vireo::Component
{
public:
    Vireo::Handle<Vireo::Class> GetType() const override { return Vireo::GetStaticType<CHostRebuildProbe>(); }
    int Value = 0;
};
}

VIREO_REGISTER_TYPE(CHostRebuildProbe, "CHostRebuildProbe")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddProperty("Value", &CHostRebuildProbe::Value);
}

extern "C" __attribute__((visibility("default"))) const void* ProbeTypeOf(const char* which)
{
    const std::string name = which;
    if (name == "CTransform")
        return Vireo::TypeOf<Vireo::CTransform>().Get();
    if (name == "Component")
        return Vireo::TypeOf<Vireo::Component>().Get();
    if (name == "float")
        return Vireo::TypeOf<float>().Get();
    if (name == "string")
        return Vireo::TypeOf<std::string>().Get();
    return nullptr;
}
