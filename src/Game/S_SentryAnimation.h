#pragma once

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Sentry.h"

namespace Vireo
{
// Starts a sentry's clip as each state begins, and while it is awake, engaged
// or holding its shield lets its light and the shield's glow follow the
// music's first automation value on the sentry's own controller.
class SSentryAnimation
    : public ISystem<12, EntityComponentTuple<TupleTags<>, CAnimationController, CModel, CPointLight,
                                              const CMidiController, const CStateMachineManager, const CSentry>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, CAnimationController, CModel, CPointLight, const CMidiController,
                                       const CStateMachineManager, const CSentry>;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CAnimationController>& animation, Handle<CModel>& model, Handle<CPointLight>& light,
                    Handle<const CMidiController>& midi, Handle<const CStateMachineManager>& machines,
                    Handle<const CSentry>& sentry) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override { return GetStaticType<SSentryAnimation>(); }

    // The point light's intensity at the full automation value.
    static constexpr float k_LightIntensityMax = 5.0f;
};
}
