#include "Game/S_TitlescreenSequence.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Editor/Editor.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"

using Vireo::STitlescreenSequence;

VIREO_REGISTER_TYPE(STitlescreenSequence, "STitlescreenSequence")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_TitlescreenSequence", false);
}

namespace Vireo
{
namespace
{
const ZRV_Math::Vector3 k_CameraPosition(0.0f, 0.0f, 5.0f);
const ZRV_Math::Vector3 k_TextPosition(0.0f, 0.1f, 0.0f);
}

void STitlescreenSequence::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>& transform,
                                      Handle<CSoundEmitter>& emitter, Handle<CMidiController>&,
                                      Handle<CSprite>& sprite, Handle<CText>&, Handle<CTitlescreenSequence>&)
{
    emitter->PushEvent(k_PlayMusic);
    // The music stops with the scene; leaving needs no sound of its own.
    emitter->PostRemovalEvent = false;
    transform->SetPosition(ZRV_Math::Vector3(0.0f, 0.0f, 0.0f));
    transform->SetScale(ZRV_Math::Vector3(5.0f, 5.0f, 5.0f));
    sprite->SetTexture(Resources::Get<Texture>(k_FirstLogo));
    RevealedCount = 0;
    LogoHidden = false;
}

void STitlescreenSequence::UpdateSpace(Handle<Space>, TitlescreenSequenceTuple::Range sequences)
{
    for (const auto entry : sequences)
        i_Update(entry);
}

void STitlescreenSequence::i_Update(const TitlescreenSequenceTuple::Entry& entry)
{
    // Without a renderer there is no camera to place.
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    if (api.IsValid())
        api->CameraAPI.SetPosition(k_CameraPosition);

    const MidiChannel& channel = entry.Get<CMidiController>()->GetChannel(0);
    const bool down = channel.notes[k_Note].on;
    if (down && !NoteLatch)
    {
        ++RevealedCount;
        NoteLatch = true;
    }
    if (!down && NoteLatch)
        NoteLatch = false;

    const float level = channel.automations[0].value;
    if (RevealedCount > 0)
    {
        CText& text = *entry.Get<CText>();
        const std::size_t shown = std::min(std::size_t(RevealedCount), Title.size());
        text.Text = Title.substr(0, shown) + "\n";
        text.Color = ZRV_Math::Vector3(level, level, level);
        text.Font = k_Font;
        text.Size = k_TextSize;
        entry.Get<CTransform>()->SetPosition(k_TextPosition);
    }
    CSprite& sprite = *entry.Get<CSprite>();
    if (!LogoHidden)
        sprite.Opacity = level;

    for (const EmitterTrigger& trigger : entry.Get<CSoundEmitter>()->GetTriggers())
    {
        if (trigger.Text == k_SwapMarker)
            sprite.SetTexture(Resources::Get<Texture>(k_SecondLogo));
        else if (trigger.Text == k_HideMarker)
        {
            sprite.Opacity = 0.0f;
            LogoHidden = true;
        }
        else if (trigger.Text == k_EndMarker)
            Editor::LoadScene(k_TitleScene);
    }
}

Handle<Class> STitlescreenSequence::GetType() const
{
    return GetStaticType<STitlescreenSequence>();
}
}
