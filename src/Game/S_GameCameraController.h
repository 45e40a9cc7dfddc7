#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Game/C_GameCamera.h"
#include "Game/C_GameCameraNode.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
using GameCameraTuple = EntityComponentTuple<CCamera, CGameCamera, CTransform>;
using GameCameraNodeTuple = EntityComponentTuple<CGameCameraNode, const CTransform>;

// Places the game camera every frame: advances its tween and queue, follows
// the focus, hands over to the node whose area holds the focus, adds the
// manual orbit, smoothing and shake, and feeds the renderer's depth of field
// and shader-toy effect. Carries the developer keys for tuning at run time.
class SGameCameraController : public ISystem<5, GameCameraTuple, GameCameraNodeTuple>
{
public:
    void UpdateSpace(Handle<Space> space, GameCameraTuple::Range cameras, GameCameraNodeTuple::Range nodes) override;
    Handle<Class> GetType() const override;

    // Eased fraction of a tween at t in [0, 1]: fast at first, exactly 1 at the end.
    static float Ease(float t);
    // The tween's fraction; a tween time of 0 or below ends it at once.
    static float TweenFraction(float elapsed, float duration);

private:
    void i_UpdateCamera(GameCameraTuple::Entry camera, GameCameraNodeTuple::Range nodes,
                        const Handle<CTransform>& focus);
    ZRV_Math::Vector3 i_Place(CGameCamera& camera, CTransform& transform, ZRV_Math::Vector3 lookAt,
                              const CGameCameraData& settings);

    // Index in the node list of the node last applied; -1 the default.
    int activeNode = -1;
    ZRV_Math::Vector3 smoothedLook;
    ZRV_Math::Vector3 smoothedPosition;
};
}
