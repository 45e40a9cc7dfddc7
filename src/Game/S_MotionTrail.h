#pragma once

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_MotionTrail.h"
#include "Game/C_MotionTrailClone.h"

namespace Vireo
{
// Copies each active trail source's model and pose into a "MotionTrail"
// entity at its interval, and ages the copies: their faces drift apart
// through a "FaceSeparation" mesh-effects material until they remove
// themselves.
class S_MotionTrail
    : public ISystem<10, EntityComponentTuple<CAnimationController, CModel, CMotionTrail, CTransform>,
                     EntityComponentTuple<CAnimationController, CModel, CTransform, CMotionTrailClone>>
{
public:
    using Sources = EntityComponentTuple<CAnimationController, CModel, CMotionTrail, CTransform>;
    using Clones = EntityComponentTuple<CAnimationController, CModel, CTransform, CMotionTrailClone>;

    // Builds the template every copy is made from.
    S_MotionTrail();

    using Sources::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CAnimationController>& controller, Handle<CModel>& model, Handle<CTransform>& transform,
                    Handle<CMotionTrailClone>& clone) override;
    void UpdateSpace(Handle<Space> space, Sources::Range sources, Clones::Range clones) override;
    Handle<Class> GetType() const override;

private:
    void i_Copy(const Handle<Space>& space, const CAnimationController& controller, const CModel& model,
                const CMotionTrail& trail, const CTransform& transform);

    // Rewritten before every copy, never placed in a space.
    Archetype CloneTemplate;
};
}
