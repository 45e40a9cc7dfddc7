/*
 * Leaves frozen copies of animated models behind their sources and ages them away. UpdateSpace
 * first advances the timer of each activated source and, when it is due, has i_Copy refill one
 * shared template and create an entity from it. It then ages the copies in the clones range,
 * widens their face separation and removes those whose time is up. TupleAdded prepares each copy's
 * model for that separation.
 */
#include "Game/S_MotionTrail.h"

#include <string>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/FaceSeparation.h"
#include "Util/Frametime.h"

using Vireo::S_MotionTrail;

VIREO_REGISTER_TYPE(S_MotionTrail, "S_MotionTrail")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_MotionTrail", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_CopyName = "MotionTrail";
}

S_MotionTrail::S_MotionTrail()
{
    // These are the four components of the Clones tuple; without any one of them a copy would
    // match neither TupleAdded nor the ageing loop and would stay for good.
    CloneTemplate.AddComponent<CTransform>();
    CloneTemplate.AddComponent<CModel>();
    CloneTemplate.AddComponent<CAnimationController>();
    CloneTemplate.AddComponent<CMotionTrailClone>();
}

void S_MotionTrail::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CAnimationController>&,
                               Handle<CModel>& model, Handle<CTransform>&, Handle<CMotionTrailClone>&)
{
    // A model that has the entry already keeps its own.
    AddFaceSeparation(*model);
}

void S_MotionTrail::UpdateSpace(Handle<Space> space, Sources::Range sources, Clones::Range clones)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const auto source : sources)
    {
        CMotionTrail& trail = *source.Get<CMotionTrail>();
        // An inactive trail keeps its timer, so it resumes from there when it is activated again.
        if (!trail.Activated)
            continue;
        trail.TimeSinceClone += deltaTime;
        // With an interval of 0.1 and frames of 0.04 the timer reads 0.04, 0.08, 0.12, so the
        // third frame makes the copy.
        if (trail.TimeSinceClone < trail.InstanceInterval)
            continue;
        i_Copy(space, *source.Get<CAnimationController>(), *source.Get<CModel>(), trail, *source.Get<CTransform>());
        // The time past the interval is dropped: at most one copy a frame.
        trail.TimeSinceClone = 0.0f;
    }

    for (const auto copy : clones)
    {
        CMotionTrailClone& clone = *copy.Get<CMotionTrailClone>();
        clone.Age += deltaTime;
        if (clone.SeparateFaces)
        {
            // The separation grows linearly with the share of life used: age 0.5 of 2 seconds with
            // a scale of 4 gives 1.
            SetFaceSeparation(*copy.Get<CModel>(), clone.Age / clone.TimeToLive * clone.FaceDisplacementScale);
        }
        if (clone.Age >= clone.TimeToLive)
            space->RemoveEntity(copy.GetId());
    }
}

// The template still holds the previous copy's values, so whatever differs between sources must be
// written here before CreateEntity.
void S_MotionTrail::i_Copy(const Handle<Space>& space, const CAnimationController& controller, const CModel& model,
                           const CMotionTrail& trail, const CTransform& transform)
{
    const Handle<CModel> copyModel = CloneTemplate.GetComponent<CModel>();
    copyModel->SetModel(model.GetModel());
    // The source's material keys are not taken over; the copy uses the model's defaults.
    copyModel->GenerateDefaultMaterialKeys();

    const Handle<CAnimationController> pose = CloneTemplate.GetComponent<CAnimationController>();
    pose->SetSkeleton(controller.GetSkeleton());
    const Handle<Animation>& clip = controller.GetCurrentAnimation();
    if (clip.IsValid())
    {
        // Added before Play, which selects the clip by name.
        pose->AddAnimation(clip);
        pose->Play(clip->GetResourceName());
        pose->SetCurrentPosition(controller.GetCurrentPosition());
    }
    else
    {
        // No clip to copy: a name the controller does not hold leaves none, so the copy shows the rest pose.
        pose->Play(std::string());
    }
    // Stops the copy from animating on, so it holds the pose its source had at this moment.
    pose->Playing = false;

    const Handle<CMotionTrailClone> clone = CloneTemplate.GetComponent<CMotionTrailClone>();
    // Age is not written: the template itself is never aged, so each copy starts from the same
    // value.
    clone->TimeToLive = trail.CloneLifeTime;
    clone->SeparateFaces = trail.CloneSeparateFaces;
    clone->FaceDisplacementScale = trail.CloneFaceDisplacementScale;

    const Handle<CTransform> place = CloneTemplate.GetComponent<CTransform>();
    // The source's own transform values are copied but not its parent.
    place->SetPosition(transform.GetPosition());
    place->SetScale(transform.GetScale());
    place->SetRotation(transform.GetRotation());

    Space::CreateEntity(space, k_CopyName, CloneTemplate);
}

Handle<Class> S_MotionTrail::GetType() const
{
    return GetStaticType<S_MotionTrail>();
}
}
