/*
 * Keeps a map of animation clips keyed by resource name, one current clip, and the playback
 * position and loop range within it. Play selects a clip from the map and resets position and
 * range from it; the position setters then clamp against that clip, or store the value as given
 * while there is none. Reflection and the saved form refer to clips and skeleton by name and look
 * them up through Resources, so loading has to add the clips before it selects one.
 */
#include "Core/Animation/Core_CAnimationController.h"

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_ResourceEntryForm.h"
#include "Core/Resources/Core_Resources.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Reflection/ValVariant.h"

using Vireo::CAnimationController;

namespace
{
// Walks the clip map yielding each clip's saved name (the name rule).
struct ClipNameIterator
{
    CAnimationController::AnimationMap::iterator Position;
    // Dereferencing yields a reference, so the computed name must live in the iterator. The next
    // dereference overwrites it, and writing to it does not change the map.
    mutable std::string Name;

    std::string& operator*() const
    {
        const Vireo::Handle<Vireo::Animation>& clip = Position->second;
        Name = Vireo::ResourceEntryForm::SavedName(clip);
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
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CAnimationController.cpp", true);
    AddAttribute<Vireo::TypeSerializerAttr<CAnimationController, &CAnimationController::Serialize,
                                           &CAnimationController::Deserialize>>();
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
    // Presents the clips as a collection of names. Insertion resolves the name to a clip and
    // ignores the requested position.
    AddCollection<std::string>(
        "Animations", [](CAnimationController& c) { return ClipNameIterator{c.i_GetAnimationMap().begin(), {}}; },
        [](CAnimationController& c) { return ClipNameIterator{c.i_GetAnimationMap().end(), {}}; },
        [](CAnimationController& c, ClipNameIterator position, const std::string& name) {
            c.i_AddAnimationByName(name);
            // Inserting may rehash: the given position means nothing afterwards.
            (void)position;
            // End is returned whether or not the name led to a clip, so it does not tell the
            // caller that something was added.
            return ClipNameIterator{c.i_GetAnimationMap().end(), {}};
        },
        [](CAnimationController& c, ClipNameIterator position) {
            // Erasing through i_EraseAnimation stops playback if the clip is the current one, and
            // gives the iterator from which a walk can continue.
            return ClipNameIterator{c.i_EraseAnimation(position.Position), {}};
        });
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CAnimationController, "Handle<CAnimationController>")

namespace Vireo
{
// The copy takes over the clip handles and the whole playback state, so it continues from the same
// position instead of restarting.
CAnimationController::CAnimationController(const CAnimationController& other)
    : Component(other), PlaybackSpeed(other.PlaybackSpeed), Loop(other.Loop), Playing(other.Playing),
      CurrentAnimation(other.CurrentAnimation), Animations(other.Animations), Skeleton(other.Skeleton),
      CurrentPosition(other.CurrentPosition), LoopStartPosition(other.LoopStartPosition),
      LoopEndPosition(other.LoopEndPosition)
{
}

// Returns to the state of having no clip. The clip map, skeleton, speed and loop flag are left
// alone.
void CAnimationController::i_StopAndZero()
{
    CurrentAnimation.Reset();
    Playing = false;
    CurrentPosition = 0.0f;
    LoopStartPosition = 0.0f;
    LoopEndPosition = 0.0f;
}

// The first clip under a name wins: emplace does not replace an entry, so a second clip with the
// same resource name returns false. The handle is checked first because the key is read from the
// clip.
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

// Shared by RemoveAnimation and the reflected collection, so both stop a current clip before it
// leaves the map.
CAnimationController::AnimationMap::iterator CAnimationController::i_EraseAnimation(AnimationMap::iterator position)
{
    // Erasing the end iterator is undefined, so it is handed back unchanged.
    if (position == Animations.end())
        return position;
    // The null test matters when no clip is current: an unloaded entry would also compare equal,
    // and erasing it would zero the stored positions.
    if (position->second.Get() == CurrentAnimation.Get() && CurrentAnimation.Get() != nullptr)
        i_StopAndZero();
    return Animations.erase(position);
}

// Unlike i_StopAndZero, this leaves the position and loop range at their last values.
void CAnimationController::ClearAnimations()
{
    CurrentAnimation.Reset();
    Playing = false;
    Animations.clear();
}

// An unknown name gives an empty handle. A found handle can be invalid as well, if its clip was
// unloaded, so callers check the result either way.
Handle<Animation> CAnimationController::GetAnimation(const std::string& name) const
{
    const auto found = Animations.find(name);
    return found != Animations.end() ? found->second : Handle<Animation>();
}

// Starts from the beginning even if the clip is already current. For a clip from 2 to 10, the loop
// becomes 2 to 10 and the position 2. A failed lookup also stops whatever was playing.
bool CAnimationController::Play(const std::string& name)
{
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

// The limit is the clip's own range, not the loop range: with a clip of 0 to 10 looping 2 to 6, 8
// is kept and 12 becomes 10.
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

// The upper limit is the loop end, not the clip end, so the start cannot pass it. With a clip from
// 0 and a loop end of 6, 8 becomes 6 and -1 becomes 0.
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
    // Lowering the end can leave the start beyond it, so the start is clamped again: a loop of 4
    // to 10 whose end is set to 3 becomes 3 to 3.
    SetLoopStartPosition(LoopStartPosition);
}

std::string CAnimationController::i_GetCurrentAnimationName() const
{
    return ResourceEntryForm::SavedName(CurrentAnimation);
}

void CAnimationController::i_SetCurrentAnimationName(const std::string& name)
{
    // Setting the name has the full effect of Play: it starts the clip and resets position and
    // loop range, so values for those must be applied afterwards. An unknown name stops playback.
    Play(name);
}

std::string CAnimationController::i_GetSkeletonName() const
{
    return ResourceEntryForm::SavedName(Skeleton);
}

void CAnimationController::i_SetSkeletonName(const std::string& name)
{
    SetSkeleton(Resources::Get<Vireo::Skeleton>(name));
}

// A name that yields no valid clip is skipped silently, so one missing clip does not prevent the
// others from loading. The map key is the clip's resource name, not the text passed in.
void CAnimationController::i_AddAnimationByName(const std::string& name)
{
    const Handle<Animation> clip = Resources::Get<Animation>(name);
    if (clip.IsValid())
        AddAnimation(clip);
}

namespace
{
const Object* Member(const Object& form, const char* key)
{
    if (!form.IsComposition())
        return nullptr;
    const auto found = form.FindChild(CStrRef(key));
    return found != form.ChildrenEnd() ? &found->GetValue() : nullptr;
}

// Reads the member into out when present and of out's type; out stays otherwise.
template <class T>
bool Read(const Object& form, const char* key, T& out)
{
    const Object* member = Member(form, key);
    if (member == nullptr)
        return false;
    // Conversion works on a copy, so one that fails halfway cannot leave out partly changed.
    T value = out;
    if (!FromObject(*member, RefVariant(value)))
        return false;
    out = value;
    return true;
}
}

Object CAnimationController::Serialize(const CAnimationController& controller)
{
    // The Component part alone: a reference typed as the controller would come back here.
    const Component& base = controller;
    // The const_cast is needed because the reference is built from a non-const pointer.
    Object form = ToObject(RefVariant(Handle<Primitive>(KindOf<Component>()), const_cast<Component*>(&base)));
    // The members below are added as children, which needs a composition even if the base part
    // produced something else.
    if (!form.IsComposition())
        form = Object(ot_Composition);
    form.AddChild(CStrRef("PlaybackSpeed"), ToObject(ValVariant(controller.PlaybackSpeed)));
    form.AddChild(CStrRef("Loop"), ToObject(ValVariant(controller.Loop)));
    form.AddChild(CStrRef("Playing"), ToObject(ValVariant(controller.Playing)));
    form.AddChild(CStrRef("CurrentAnimation"), ToObject(ValVariant(controller.i_GetCurrentAnimationName())));
    form.AddChild(CStrRef("Skeleton"), ToObject(ValVariant(controller.i_GetSkeletonName())));
    form.AddChild(CStrRef("CurrentPosition"), ToObject(ValVariant(controller.CurrentPosition)));
    form.AddChild(CStrRef("LoopStartPosition"), ToObject(ValVariant(controller.LoopStartPosition)));
    form.AddChild(CStrRef("LoopEndPosition"), ToObject(ValVariant(controller.LoopEndPosition)));
    Object names(ot_Array);
    // Names are written in the map's iteration order, which need not be the order in which clips
    // were added.
    for (const auto& entry : controller.Animations)
        names.AddElement(ToObject(ValVariant(ResourceEntryForm::SavedName(entry.second))));
    form.AddChild(CStrRef("Animations"), std::move(names));
    return form;
}

// Each member is optional: one that is absent or of the wrong type leaves the controller's value
// alone, and the result is true regardless.
bool CAnimationController::Deserialize(const Object& source, CAnimationController& controller)
{
    Component& base = controller;
    FromObject(source, RefVariant(Handle<Primitive>(KindOf<Component>()), &base));
    Read(source, "PlaybackSpeed", controller.PlaybackSpeed);
    Read(source, "Loop", controller.Loop);
    std::string skeleton;
    if (Read(source, "Skeleton", skeleton))
        controller.i_SetSkeletonName(skeleton);
    // Play searches only the map, so the clips must be added before CurrentAnimation is read. They
    // join those the controller already holds.
    if (const Object* names = Member(source, "Animations"); names != nullptr && names->IsArray())
    {
        for (unsigned i = 0; i < names->GetArraySize(); ++i)
        {
            // Elements that are not strings are passed over without ending the loop.
            if ((*names)[i].IsString())
                controller.i_AddAnimationByName((*names)[i].GetString());
        }
    }
    // The clip first, then its range and position (clamped against it), then Playing,
    // which Play would otherwise set.
    std::string current;
    if (Read(source, "CurrentAnimation", current))
        controller.Play(current);
    float position = 0.0f;
    // End comes before start because the start is limited by the present end. On a loop of 0 to 3,
    // reading 4 to 6 in the other order would cut the start to 3.
    if (Read(source, "LoopEndPosition", position))
        controller.SetLoopEndPosition(position);
    if (Read(source, "LoopStartPosition", position))
        controller.SetLoopStartPosition(position);
    if (Read(source, "CurrentPosition", position))
        controller.SetCurrentPosition(position);
    Read(source, "Playing", controller.Playing);
    return true;
}

Handle<Class> CAnimationController::GetType() const
{
    return GetStaticType<CAnimationController>();
}
}
