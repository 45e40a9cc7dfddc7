/*
 * Chooses one shot per update and turns it into a camera transform and renderer settings for the
 * game cameras of a space. Markers and input move a shot index and an effect index, which are
 * wrapped before the shot lists are read. The chosen shot's position becomes the focus, and its
 * direction decides on which side of that focus the camera stands. Shots are only read here; their
 * positions and directions must already have been laid out by SVisualizerCamera.
 */
#include "Game/S_VisualizerCameraController.h"

#include <algorithm>
#include <cmath>

#include "Audio/AudioCallbackInfo.h"
#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderDirectionalLight.h"

using Vireo::SVisualizerCameraController;

VIREO_REGISTER_TYPE(SVisualizerCameraController, "SVisualizerCameraController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_VisualizerCameraController", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

// Shared by every space for the life of the module.
std::uint32_t ShotIndex = 0;
// Signed so that a step back from 0 gives -1, which WrapShaderToy can recognise.
std::int32_t ShaderToyIndex = 0;
// Seconds; the phase of the field-of-view pulse.
float PulseTime = 0.0f;

// The value given to SetFOV swings between -0.015 and 0.015, at 130 cycles a minute.
constexpr float k_PulseDepth = 0.015f;
// Cycles per second of the field-of-view pulse.
constexpr float k_PulseRate = 2.1666667f;
constexpr float k_TwoPi = 2.0f * 3.14159f;
// The god-ray source stands this far behind the focus on the line of sight.
constexpr float k_GodRayDistance = 100.0f;

ZRV_Engine::CameraAPI* RendererCamera()
{
    // Callers must test for null; the camera is still placed when there is no renderer.
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    return api.IsValid() && !api.IsRemoved() ? &api->CameraAPI : nullptr;
}

bool IsCut(const EmitterTrigger& trigger)
{
    // Only the first character counts, so "c" and "cut" both match. The empty test has to precede
    // the index.
    return trigger.CallbackType == act_Marker && !trigger.Text.empty() && trigger.Text[0] == 'c';
}
}

std::uint32_t SVisualizerCameraController::WrapShot(std::uint32_t index, std::uint32_t count)
{
    // With the six built-in shots the index runs from 0 to 3. The test for three or more also
    // keeps count - 3 from wrapping below zero. A step back from 0 becomes 4294967295 and so comes
    // out as 0 again.
    if (count >= 3)
        return index > count - 3 ? 0u : index;
    return index >= count ? 0u : index;
}

std::int32_t SVisualizerCameraController::WrapShaderToy(std::int32_t index)
{
    if (index > k_LastShaderToy)
        return 0;
    // A step back from the first effect goes round to the last.
    return index < 0 ? k_LastShaderToy : index;
}

void SVisualizerCameraController::UpdateSpace(Handle<Space>, VisualizerViewTuple::Range cameras,
                                              VisualizerShotsTuple::Range shots, VisualizerPlayerTuple::Range players)
{
    // Leaving this early also freezes the pulse and both indexes while a player exists.
    if (players.begin() != players.end())
        return;

    bool cut = false;
    const CVisualizerCamera* source = nullptr;
    // Markers from all entries count, but the last entry supplies the shots. Several markers in
    // one frame still make a single step.
    for (const VisualizerShotsTuple::Entry entry : shots)
    {
        for (const EmitterTrigger& trigger : entry.Get<CSoundEmitter>()->GetTriggers())
            cut = cut || IsCut(trigger);
        source = entry.Get<CVisualizerCamera>().Get();
    }
    if (source == nullptr || !source->OverrideGameplayCamera)
        return;
    const std::size_t trenchCount = source->TrenchShots.size();
    const std::uint32_t count = static_cast<std::uint32_t>(trenchCount + source->StationaryShots.size());
    if (count == 0)
        return;

    PulseTime += Frametime::GetDeltaTimeF();
    if (Input::KeyTriggered(key_V) || Input::MouseLeftClickTriggered() || cut)
        ++ShotIndex;
    if (Input::KeyTriggered(key_B))
        --ShotIndex;
    if (Input::KeyTriggered(key_O) || Input::MouseRightClickTriggered())
        ++ShaderToyIndex;
    if (Input::KeyTriggered(key_P))
        --ShaderToyIndex;
    ShaderToyIndex = WrapShaderToy(ShaderToyIndex);
    // Wrapped even when nothing was pressed, since the index is kept between calls while the count
    // may differ.
    ShotIndex = WrapShot(ShotIndex, count);

    // Trench shots are numbered first: with four of them, index 3 is the last trench shot and
    // index 4 would be the first stationary one.
    const StationaryCameraShot& shot = ShotIndex < trenchCount
                                           ? source->TrenchShots[ShotIndex]
                                           : source->StationaryShots[ShotIndex - trenchCount];
    const Vector3 focus = shot.Position;
    const bool restartPulse = Input::KeyTriggered(key_A) && Input::KeyDown(key_LeftShift);
    for (const VisualizerViewTuple::Entry camera : cameras)
    {
        CGameCameraData data;
        data.DistFromFocus = k_FocusDistance;
        data.AngleWithGround = 0.0f;
        data.ViewDirection = shot.Direction;
        if (restartPulse)
            PulseTime = 0.0f;
        if (ZRV_Engine::CameraAPI* renderer = RendererCamera())
        {
            renderer->SetFOV(k_PulseDepth * std::sin(PulseTime * k_TwoPi * k_PulseRate));
            renderer->SetActiveShaderToy(ShaderToyIndex);
        }
        PlaceVisualizerCamera(focus, data, *camera.Get<CTransform>(), 0.0f);
    }
}

void SVisualizerCameraController::PlaceVisualizerCamera(Vector3 focus, const CGameCameraData& data,
                                                        CTransform& transform, float blend)
{
    const Vector3 d = data.ViewDirection.Normalized();
    // AngleWithGround is a slope added to a unit vector, not an angle: 1 with a level view lifts
    // the camera by 45 degrees. With 0, a focus at (0, 150, 0) and a view along +x put the camera
    // at (-10, 150, 0).
    Vector3 camera = focus + (Vector3(0.0f, data.AngleWithGround, 0.0f) - d).Normalized() * k_FocusDistance;
    camera.y += data.HeightOffset;
    focus.y += data.HeightOffset;
    const Vector3 forward = (focus - camera).Normalized();
    // Needs a view that is not vertical, as the cross product with the up axis would then be zero.
    const Vector3 right = forward.Cross(Vector3(0.0f, 1.0f, 0.0f)).Normalized();
    const Vector3 up = right.Cross(forward).Normalized();
    if (ZRV_Engine::CameraAPI* renderer = RendererCamera())
    {
        renderer->SetDOFDist(focus.Distance(camera));
        // A blend of 0 gives 0.004, 0.2 gives 0, and 1 gives -0.016.
        renderer->SetDOFStr((1.0f - std::clamp(blend, 0.0f, 1.0f) - 0.8f) * 0.02f);
    }
    ZRV_Engine::RenderDirectionalLight::SetGodRayPosition(focus - d * k_GodRayDistance);
    // Applied after forward is computed, so the offset slides the camera sideways without turning
    // it.
    camera += right * data.ScreenOffset.x + up * data.ScreenOffset.y;
    transform.SetWorldPosition(camera);
    transform.SetForward(forward, up);
}
}
