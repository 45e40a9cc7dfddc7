#include "Core/Animation/Core_CAnimationController.h"

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"

using Vireo::CAnimationController;

namespace
{
// Walks the clip map yielding each clip's saved name (the name rule).
struct ClipNameIterator
{
    CAnimationController::AnimationMap::iterator Position;
    mutable std::string Name;

    std::string& operator*() const
    {
        const Vireo::Handle<Vireo::Animation>& clip = Position->second;
        Name = clip.IsValid() && !clip->IsRuntime() ? clip->GetResourceName() : std::string();
        return Name;
    }
    ClipNameIterator& operator++()
    {
        ++Position;
        return *this;
    }
    bool operator==(const ClipNameIterator& other) const { return Position == other.Position; }
};
}

VIREO_REGISTER_TYPE(Vireo::CAnimationController, "CAnimationController")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CAnimationController", true);
    AddProperty("PlaybackSpeed", &CAnimationController::PlaybackSpeed);
    AddProperty("Loop", &CAnimationController::Loop);
    AddProperty("Playing", &CAnimationController::Playing);
    AddProperty("CurrentAnimation", &CAnimationController::i_GetCurrentAnimationName,
                &CAnimationController::i_SetCurrentAnimationName);
    AddProperty("Skeleton", &CAnimationController::i_GetSkeletonName, &CAnimationController::i_SetSkeletonName);
    AddProperty("CurrentPosition", &CAnimationController::GetCurrentPosition,
                &CAnimationController::SetCurrentPosition);
    AddProperty("LoopStartPosition", &CAnimationController::GetLoopStartPosition,
                &CAnimationController::SetLoopStartPosition);
    AddProperty("LoopEndPosition", &CAnimationController::GetLoopEndPosition,
                &CAnimationController::SetLoopEndPosition);
    AddCollection<std::string>(
        "Animations", [](CAnimationController& c) { return ClipNameIterator{c.i_GetAnimationMap().begin(), {}}; },
        [](CAnimationController& c) { return ClipNameIterator{c.i_GetAnimationMap().end(), {}}; },
        [](CAnimationController& c, ClipNameIterator position, const std::string& name) {
            c.i_AddAnimationByName(name);
            // Inserting may rehash: the given position means nothing afterwards.
            (void)position;
            return ClipNameIterator{c.i_GetAnimationMap().end(), {}};
        },
        [](CAnimationController& c, ClipNameIterator position) {
            return ClipNameIterator{c.i_EraseAnimation(position.Position), {}};
        });
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CAnimationController, "Handle<CAnimationController>")

namespace Vireo
{
namespace
{
std::string SavedName(const Handle<Resource>& resource)
{
    if (!resource.IsValid() || resource->IsRuntime())
        return std::string();
    return resource->GetResourceName();
}
}

CAnimationController::CAnimationController(const CAnimationController& other)
    : Component(other), PlaybackSpeed(other.PlaybackSpeed), Loop(other.Loop), Playing(other.Playing),
      CurrentAnimation(other.CurrentAnimation), Animations(other.Animations), Skeleton(other.Skeleton),
      CurrentPosition(other.CurrentPosition), LoopStartPosition(other.LoopStartPosition),
      LoopEndPosition(other.LoopEndPosition)
{
}

void CAnimationController::i_StopAndZero()
{
    CurrentAnimation.Reset();
    Playing = false;
    CurrentPosition = 0.0f;
    LoopStartPosition = 0.0f;
    LoopEndPosition = 0.0f;
}

bool CAnimationController::AddAnimation(const Handle<Animation>& clip)
{
    if (!clip.IsValid())
        return false;
    const bool added = Animations.emplace(clip->GetResourceName(), clip).second;
    return added;
}

bool CAnimationController::RemoveAnimation(const std::string& name)
{
    const auto found = Animations.find(name);
    if (found == Animations.end())
        return false;
    i_EraseAnimation(found);
    return true;
}

CAnimationController::AnimationMap::iterator CAnimationController::i_EraseAnimation(AnimationMap::iterator position)
{
    if (position == Animations.end())
        return position;
    if (position->second.Get() == CurrentAnimation.Get() && CurrentAnimation.Get() != nullptr)
        i_StopAndZero();
    if (i_PendingAnimation == position->first)
        i_PendingAnimation.clear();
    return Animations.erase(position);
}

void CAnimationController::ClearAnimations()
{
    CurrentAnimation.Reset();
    Playing = false;
    Animations.clear();
    i_PendingAnimation.clear();
}

Handle<Animation> CAnimationController::GetAnimation(const std::string& name) const
{
    const auto found = Animations.find(name);
    return found != Animations.end() ? found->second : Handle<Animation>();
}

bool CAnimationController::Play(const std::string& name)
{
    i_PendingAnimation.clear();
    const auto found = Animations.find(name);
    // An unloaded clip is no clip: its range cannot be asked.
    if (found == Animations.end() || !found->second.IsValid())
    {
        i_StopAndZero();
        return false;
    }
    CurrentAnimation = found->second;
    Playing = true;
    LoopStartPosition = CurrentAnimation->GetStartPosition();
    LoopEndPosition = CurrentAnimation->GetEndPosition();
    CurrentPosition = LoopStartPosition;
    return true;
}

void CAnimationController::SetCurrentPosition(float position)
{
    if (!i_HasClip())
    {
        CurrentPosition = position;
        return;
    }
    const float start = CurrentAnimation->GetStartPosition();
    const float end = CurrentAnimation->GetEndPosition();
    if (start > position)
        CurrentPosition = start;
    else if (position > end)
        CurrentPosition = end;
    else
        CurrentPosition = position;
}

void CAnimationController::SetLoopStartPosition(float position)
{
    if (!i_HasClip())
    {
        LoopStartPosition = position;
        return;
    }
    const float start = CurrentAnimation->GetStartPosition();
    if (start > position)
        LoopStartPosition = start;
    else if (position > LoopEndPosition)
        LoopStartPosition = LoopEndPosition;
    else
        LoopStartPosition = position;
}

void CAnimationController::SetLoopEndPosition(float position)
{
    if (!i_HasClip())
    {
        LoopEndPosition = position;
        return;
    }
    const float start = CurrentAnimation->GetStartPosition();
    const float end = CurrentAnimation->GetEndPosition();
    if (start > position)
        LoopEndPosition = start;
    else if (position > end)
        LoopEndPosition = end;
    else
        LoopEndPosition = position;
    SetLoopStartPosition(LoopStartPosition);
}

std::string CAnimationController::i_GetCurrentAnimationName() const
{
    return SavedName(CurrentAnimation);
}

void CAnimationController::i_SetCurrentAnimationName(const std::string& name)
{
    const bool wasPlaying = Playing;
    if (Play(name) || name.empty())
        return;
    // Not among the clips yet: a saved controller lists them after this name.
    i_PendingAnimation = name;
    i_PendingPlaying = wasPlaying;
}

std::string CAnimationController::i_GetSkeletonName() const
{
    return SavedName(Skeleton);
}

void CAnimationController::i_SetSkeletonName(const std::string& name)
{
    SetSkeleton(Resources::Get<Vireo::Skeleton>(name));
}

void CAnimationController::i_AddAnimationByName(const std::string& name)
{
    const Handle<Animation> clip = Resources::Get<Animation>(name);
    if (!clip.IsValid() || !AddAnimation(clip))
        return;
    if (i_PendingAnimation.empty() || i_PendingAnimation != clip->GetResourceName())
        return;
    // The positions read after the name were stored unclamped, as saved.
    i_PendingAnimation.clear();
    CurrentAnimation = clip;
    Playing = i_PendingPlaying;
}

Handle<Class> CAnimationController::GetType() const
{
    return GetStaticType<CAnimationController>();
}
}
