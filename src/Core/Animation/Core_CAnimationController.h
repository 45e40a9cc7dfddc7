#pragma once

#include <string>
#include <unordered_map>

#include "Core/Core_Component.h"
#include "Core/Core_Handle.h"
#include "Core/Core_MapValueAdapter.h"
#include "Core/Resources/Core_Animation.h"
#include "Core/Resources/Core_Skeleton.h"
#include "Util/Object.h"

namespace Vireo
{
// The clips an entity's skinned model can play, keyed by clip resource name,
// the skeleton they move, the current clip and its playback state. The model
// rendering system advances the clock; the clip range is asked of the
// renderer anew each time. A clip handle that is empty or whose resource was
// unloaded counts as no clip.
class CAnimationController : public Component
{
public:
    using AnimationMap = std::unordered_map<std::string, Handle<Animation>>;

    CAnimationController() = default;
    CAnimationController(const CAnimationController& other);
    ~CAnimationController() override = default;

    // False when the name is taken (the entry stays) or the handle holds no clip.
    bool AddAnimation(const Handle<Animation>& clip);
    // False when absent; removing the current clip stops and zeroes the positions first.
    bool RemoveAnimation(const std::string& name);
    // Keeps the three positions.
    void ClearAnimations();
    Handle<Animation> GetAnimation(const std::string& name) const;
    MapValueAdapter<const AnimationMap> GetAnimations() const { return MapValueAdapter<const AnimationMap>(Animations); }
    // Selects the clip and starts it at its start with the whole clip as loop
    // range; an unknown name leaves no clip, stopped, positions 0, and false.
    bool Play(const std::string& name);
    const Handle<Animation>& GetCurrentAnimation() const { return CurrentAnimation; }

    float GetCurrentPosition() const { return CurrentPosition; }
    // Clamped into the clip range while a clip is current.
    void SetCurrentPosition(float position);
    float GetLoopStartPosition() const { return LoopStartPosition; }
    // Clamped into [clip start, loop end] while a clip is current.
    void SetLoopStartPosition(float position);
    float GetLoopEndPosition() const { return LoopEndPosition; }
    // Clamped into the clip range while a clip is current; the loop start follows.
    void SetLoopEndPosition(float position);

    const Handle<Vireo::Skeleton>& GetSkeleton() const { return Skeleton; }
    void SetSkeleton(const Handle<Vireo::Skeleton>& skeleton) { Skeleton = skeleton; }

    Handle<Class> GetType() const override;

    // The saved form: the nine properties in registration order. Reading takes
    // them in dependency order (skeleton and clips, then the current clip, its
    // positions and Playing), whatever order the file lists them in.
    static Object Serialize(const CAnimationController& controller);
    static bool Deserialize(const Object& source, CAnimationController& controller);

    std::string i_GetCurrentAnimationName() const;
    void i_SetCurrentAnimationName(const std::string& name);
    std::string i_GetSkeletonName() const;
    void i_SetSkeletonName(const std::string& name);
    void i_AddAnimationByName(const std::string& name);
    AnimationMap::iterator i_EraseAnimation(AnimationMap::iterator position);
    AnimationMap& i_GetAnimationMap() { return Animations; }

    float PlaybackSpeed = 1.0f;
    bool Loop = true;
    bool Playing = false;

private:
    bool i_HasClip() const { return CurrentAnimation.IsValid(); }
    void i_StopAndZero();

    Handle<Animation> CurrentAnimation;
    AnimationMap Animations;
    Handle<Vireo::Skeleton> Skeleton;
    float CurrentPosition = 0.0f;
    float LoopStartPosition = 0.0f;
    float LoopEndPosition = 0.0f;
};
}
