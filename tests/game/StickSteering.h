// The left stick pushed towards a point of the level, as a player steers.
#pragma once

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo::Test
{
// The left stick pushed from the next frame towards a point, taken on the game
// camera's flattened view and its right as the player's movement reads them.
inline void PushTowards(GameHarness& game, const ZRV_Math::Vector3& from, const ZRV_Math::Vector3& point)
{
    const Handle<CTransform> camera = GameHarness::GetComponent<CTransform>("Gameplay", "Camera");
    const ZRV_Math::Vector3 view = camera->GetWorldForward();
    const ZRV_Math::Vector3 ahead = ZRV_Math::Vector3(view.x, 0.0f, view.z).Normalized();
    const ZRV_Math::Vector3 right(-ahead.z, 0.0f, ahead.x);
    ZRV_Math::Vector3 towards = point - from;
    towards.y = 0.0f;
    towards = towards.Normalized();
    game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftX, towards.Dot(right));
    game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftY, towards.Dot(ahead));
}
}
