/*
 * Aims the renderer's camera from camera entities and forwards the depth-of-field properties to
 * it. On each update, UpdateSpace turns an entity's world transform into a position, a viewing
 * direction and an up vector and hands them to the renderer. The system keeps no state of its own:
 * each method asks Rendering for the renderer again and checks the handle, so it also runs when
 * there is none.
 */
#include "Core/SceneRendering/Core_SCamera.h"

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"

using Vireo::SCamera;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::SCamera, "SCamera")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SCamera.cpp");
    AddProperty("DepthOfFieldDistance", &SCamera::GetDepthOfFieldDistance, &SCamera::SetDepthOfFieldDistance);
    AddProperty("DepthOfFieldStrength", &SCamera::GetDepthOfFieldStrength, &SCamera::SetDepthOfFieldStrength);
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
void SCamera::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    if (!api.IsValid())
        return;
    ZRV_Engine::CameraAPI& camera = api->CameraAPI;
    for (const auto entry : tuples)
    {
        const Handle<const CTransform>& transform = entry.Get<0>();
        if (!transform.IsValid())
            continue;
        camera.SetPosition(transform->GetWorldPosition());
        // The two vectors below are the closed form of rotating an axis by q, which holds for a
        // unit quaternion only. The identity (0, 0, 0, 1) gives look (0, 0, 1) and up (0, 1, 0); a
        // quarter turn about y, (0, 0.707, 0, 0.707), gives look (1, 0, 0) and leaves up
        // unchanged.
        const Quaternion q = transform->GetWorldRotation();
        // The rotated +z and +y axes.
        const Vector3 look(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                           1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        const Vector3 up(2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                         2.0f * (q.y * q.z + q.w * q.x));
        // SetLookAt is given a direction here, not a point: the position is not added.
        camera.SetLookAt(look);
        camera.SetUp(up);
    }
}

float SCamera::GetDepthOfFieldDistance() const
{
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    return api.IsValid() ? api->CameraAPI.GetDOFDist() : 0.0f;
}

void SCamera::SetDepthOfFieldDistance(float distance)
{
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    if (api.IsValid())
        api->CameraAPI.SetDOFDist(distance);
}

float SCamera::GetDepthOfFieldStrength() const
{
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    return api.IsValid() ? api->CameraAPI.GetDOFStr() : 0.0f;
}

void SCamera::SetDepthOfFieldStrength(float strength)
{
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    if (api.IsValid())
        api->CameraAPI.SetDOFStr(strength);
}

Handle<Class> SCamera::GetType() const
{
    return GetStaticType<SCamera>();
}
}
