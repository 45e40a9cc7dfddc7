#include "HarnessProbe.h"

#include "Core/Core_Registration.h"
#include "Core/Core_UpdateWhilePausedAttr.h"

// Registered here so every Core of the test program creates the probe.
VIREO_REGISTER_TYPE(Vireo::Test::SHarnessProbe, "SHarnessProbe")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
}

namespace Vireo::Test
{
void SHarnessProbe::Update()
{
    if (s_Callback)
        s_Callback();
}

Handle<Class> SHarnessProbe::GetType() const
{
    return GetStaticType<SHarnessProbe>();
}
}
