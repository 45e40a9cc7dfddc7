/*
 * Runs a small state machine per prompt volume: hidden, fading in, shown, fading out.
 * FixedUpdateSpace turns contacts into the Occupied flag and starts the first fade, while
 * UpdateSpace lets i_Fade move the sprite's opacity and change the other states from that flag.
 * State, FadeTimer and Occupied in CPromptVolume are all that the two share.
 */
#include "Game/S_PromptVolume.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/GameEntityTags.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SPromptVolume, "SPromptVolume")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_PromptVolume", false);
}

namespace Vireo
{
namespace
{
// Also used to enter the resting states, so the timer is zero whenever a new state starts.
void BeginFade(CPromptVolume& volume, int state)
{
    volume.State = state;
    volume.FadeTimer = 0.0f;
}

// One frame of a fade towards end (1 in, 0 out), finished by the duration or by reaching end.
void Advance(CPromptVolume& volume, CSprite& sprite, float deltaTime, float duration, float speed, float end,
             int finished)
{
    // Without a duration there is no step to take: the fade is over at once.
    if (duration <= 0.0f)
    {
        sprite.Opacity = end;
        BeginFade(volume, finished);
        return;
    }
    const bool in = end > 0.5f;
    volume.FadeTimer += deltaTime;
    // The step is per call, not per second: speed 0.125 over a duration of 0.5 adds 0.25 a frame,
    // so opacity climbs from 0 to 1 in four frames unless the timer gets to 0.5 first.
    sprite.Opacity += (in ? speed : -speed) / duration;
    const bool reached = in ? sprite.Opacity >= end : sprite.Opacity <= end;
    if (volume.FadeTimer >= duration || reached)
        BeginFade(volume, finished);
}
}

void SPromptVolume::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CCollider>&,
                               Handle<CPromptVolume>&, Handle<CSprite>& sprite)
{
    // Matches the value a finished fade-out leaves, so the first fade-in climbs from 0.
    sprite->Opacity = 0.0f;
}

void SPromptVolume::FixedUpdateSpace(Handle<Space> space, PromptVolumeTuple::Range volumes)
{
    // Occupied changes only when a usable record is read; a step without one keeps the earlier
    // answer.
    for (const PromptVolumeTuple::Entry entry : volumes)
    {
        CPromptVolume& volume = *entry.Get<CPromptVolume>();
        // Every record counts whatever its kind, so the last one listed decides.
        for (const Collision& record : entry.Get<CCollider>()->GetCollisions())
        {
            const Handle<Entity> other = space->GetEntity(record.EntityId);
            if (!other.IsValid() || other->IsRemoved())
                continue;
            if (record.Tags != nullptr && record.Tags->HasTag(tag_DoorOpener))
            {
                // Only a hidden volume is started from here. In the other states i_Fade reacts to
                // Occupied itself, and restarting a running fade in each step would keep its timer
                // from ever finishing.
                if (volume.State == CPromptVolume::fs_Hidden)
                    BeginFade(volume, CPromptVolume::fs_FadingIn);
                volume.Occupied = true;
            }
            else
            {
                volume.Occupied = false;
            }
        }
    }
}

void SPromptVolume::UpdateSpace(Handle<Space>, PromptVolumeTuple::Range volumes)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const PromptVolumeTuple::Entry entry : volumes)
        i_Fade(*entry.Get<CPromptVolume>(), *entry.Get<CSprite>(), deltaTime);
}

void SPromptVolume::i_Fade(CPromptVolume& volume, CSprite& sprite, float deltaTime)
{
    switch (volume.State)
    {
    case CPromptVolume::fs_FadingIn:
        if (!volume.Occupied)
        {
            // Turning round keeps the current opacity, so the sprite fades back from where it is,
            // beginning next frame.
            BeginFade(volume, CPromptVolume::fs_FadingOut);
            return;
        }
        Advance(volume, sprite, deltaTime, volume.DurationFadeIn, volume.FadeInSpeed, 1.0f, CPromptVolume::fs_Shown);
        return;
    case CPromptVolume::fs_Shown:
        // No timer reset is needed, as BeginFade cleared it on entering fs_Shown and i_Fade
        // doesn't advance it there.
        if (!volume.Occupied)
            volume.State = CPromptVolume::fs_FadingOut;
        return;
    case CPromptVolume::fs_FadingOut:
        if (volume.Occupied)
        {
            BeginFade(volume, CPromptVolume::fs_FadingIn);
            return;
        }
        Advance(volume, sprite, deltaTime, volume.DurationFadeOut, volume.FadeOutSpeed, 0.0f,
                CPromptVolume::fs_Hidden);
        return;
    default: return;
    }
}
}
