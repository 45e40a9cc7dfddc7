#pragma once

#include <cstdint>

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Game/C_GameCamera.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"
#include "Game/C_VisualizerCamera.h"
#include "Game/GameCameraData.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
using VisualizerViewTuple = EntityComponentTuple<CTransform, CCamera, CGameCamera>;
using VisualizerShotsTuple = EntityComponentTuple<CVisualizerCamera, CSoundEmitter>;
using VisualizerPlayerTuple =
    EntityComponentTuple<CPlayerMovement, const CPlayerState, const CRigidBody, const CTransform>;

// While no player exists and the visualizer camera asks for it, puts every
// game camera on one of the visualizer camera's shots and drives the field
// of view pulse, the shader-toy effect, the depth of field and the god-ray
// source. Keys, clicks and the music's "c" markers step through the shots.
class SVisualizerCameraController : public ISystem<6, VisualizerViewTuple, VisualizerShotsTuple, VisualizerPlayerTuple>
{
public:
    // The shader-toy effects the renderer has: 0 to this.
    static constexpr int k_LastShaderToy = 4;
    // World units from the camera to the shot's position, which is in focus.
    static constexpr float k_FocusDistance = 10.0f;

    void UpdateSpace(Handle<Space> space, VisualizerViewTuple::Range cameras, VisualizerShotsTuple::Range shots,
                     VisualizerPlayerTuple::Range players) override;
    Handle<Class> GetType() const override { return GetStaticType<SVisualizerCameraController>(); }

    // The shot index after a step: with three shots or more it runs to count - 3
    // (the built-in trench shots), with fewer it stays below count.
    static std::uint32_t WrapShot(std::uint32_t index, std::uint32_t count);
    // The shader-toy index after a step, kept within 0 to k_LastShaderToy both ways round.
    static std::int32_t WrapShaderToy(std::int32_t index);
    // Stands the camera k_FocusDistance behind focus along data's view
    // direction (lifted by AngleWithGround and HeightOffset, moved by
    // ScreenOffset) and sets the depth of field and the god-ray source.
    static void PlaceVisualizerCamera(ZRV_Math::Vector3 focus, const CGameCameraData& data, CTransform& transform,
                                      float blend);
};
}
