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
void BeginFade(CPromptVolume& volume, int state)
{
    volume.State = state;
    volume.FadeTimer = 0.0f;
}
}

void SPromptVolume::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CCollider>&,
                               Handle<CPromptVolume>&, Handle<CSprite>& sprite)
{
    sprite->Opacity = 0.0f;
}

void SPromptVolume::FixedUpdateSpace(Handle<Space> space, PromptVolumeTuple::Range volumes)
{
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
        Fade(*entry.Get<CPromptVolume>(), *entry.Get<CSprite>(), deltaTime);
}

void SPromptVolume::Fade(CPromptVolume& volume, CSprite& sprite, float deltaTime)
{
    switch (volume.State)
    {
    case CPromptVolume::fs_FadingIn:
        if (!volume.Occupied)
        {
            BeginFade(volume, CPromptVolume::fs_FadingOut);
            return;
        }
        // Without a duration there is no step to take: the fade is over at once.
        if (volume.DurationFadeIn <= 0.0f)
        {
            sprite.Opacity = 1.0f;
            BeginFade(volume, CPromptVolume::fs_Shown);
            return;
        }
        volume.FadeTimer += deltaTime;
        sprite.Opacity += volume.FadeInSpeed / volume.DurationFadeIn;
        if (volume.FadeTimer >= volume.DurationFadeIn || sprite.Opacity >= 1.0f)
            BeginFade(volume, CPromptVolume::fs_Shown);
        return;
    case CPromptVolume::fs_Shown:
        if (!volume.Occupied)
            volume.State = CPromptVolume::fs_FadingOut;
        return;
    case CPromptVolume::fs_FadingOut:
        if (volume.Occupied)
        {
            BeginFade(volume, CPromptVolume::fs_FadingIn);
            return;
        }
        if (volume.DurationFadeOut <= 0.0f)
        {
            sprite.Opacity = 0.0f;
            BeginFade(volume, CPromptVolume::fs_Hidden);
            return;
        }
        volume.FadeTimer += deltaTime;
        sprite.Opacity -= volume.FadeOutSpeed / volume.DurationFadeOut;
        if (volume.FadeTimer >= volume.DurationFadeOut || sprite.Opacity <= 0.0f)
            BeginFade(volume, CPromptVolume::fs_Hidden);
        return;
    default: return;
    }
}
}
