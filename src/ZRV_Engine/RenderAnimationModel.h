/*
 * The controller is held by value, so it lives as long as its model, and the accessors return
 * references into that model.
 */
#pragma once

#include "ZRV_Engine/AnimationController.h"
#include "ZRV_Engine/RenderModel3D.h"

namespace ZRV_Engine
{
// A skinned model with its animation controller.
class RenderAnimationModel : public RenderModel3D
{
public:
    AnimationController& GetAnimationController() { return m_AnimationController; }
    const AnimationController& GetAnimationController() const { return m_AnimationController; }

private:
    AnimationController m_AnimationController;
};
}
