/*
 * Passes the world position of the tagged entities to the directional light's god-ray setter on
 * every update. The setter is static, so the entities share one position, and the transforms are
 * only read.
 */
#include "Game/S_GodRay.h"

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderDirectionalLight.h"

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
void SGodRayPos::UpdateSpace(Handle<Space>, GodRaySourceTuple::Range sources)
{
    // Held around the writes, so the renderer cannot go while the source moves.
    const Handle<ZRV_Engine::RenderAPI> api = Rendering::GetRenderAPI();
    for (const GodRaySourceTuple::Entry entry : sources)
        ZRV_Engine::RenderDirectionalLight::SetGodRayPosition(entry.Get<CTransform>()->GetWorldPosition());
}
}
