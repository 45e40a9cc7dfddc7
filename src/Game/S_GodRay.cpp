#include "Game/S_GodRay.h"

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/SceneRendering/Core_SLighting.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"

VIREO_REGISTER_TYPE(Vireo::SGodRayPos, "SGodRayPos")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_GodRay", false);
}

namespace Vireo
{
namespace
{
// The module keeps a private copy of the renderer's settings of its lights,
// so the source is set through the lighting system's setting, which writes
// the renderer's own.
void SetGodRaySource(const ZRV_Math::Vector3& position)
{
    const Handle<Class> lighting = GetStaticType<SLighting>();
    if (lighting.IsValid())
        Core::SetSystemProperty(*lighting, "GodRay_Position", ValVariant(position));
}
}

void SGodRayPos::UpdateSpace(Handle<Space>, GodRaySourceTuple::Range sources)
{
    for (const GodRaySourceTuple::Entry entry : sources)
    {
        // Held around the write, so the renderer cannot go while the source moves.
        const Handle<ZRV_Engine::RenderAPI> api = Rendering::GetRenderAPI();
        SetGodRaySource(entry.Get<CTransform>()->GetWorldPosition());
    }
}
}
