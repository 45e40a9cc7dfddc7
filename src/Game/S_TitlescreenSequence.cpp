/*
 * Plays the opening from what the entity's MIDI controller and sound emitter report each frame.
 * Entering starts the music and resets the progress; each update then reads the channel first and
 * the emitter's triggers second, so a marker can override the opacity just set. The handover comes
 * from the end marker or, failing that, from i_HandOver. Progress is kept in the system and not in
 * the entity.
 */
#include "Game/S_TitlescreenSequence.h"

#include <algorithm>
#include <cstdio>

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Editor/Editor.h"
#include "Audio/AudioCallbackInfo.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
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
    // NoteLatch is not reset here, so a note still held from before does not count as a new press.
    RevealedCount = 0;
    LogoHidden = false;
    Elapsed = 0.0f;
    PieceHeard = false;
    HandedOver = false;
}

// The time-out stays true on later frames, so HandedOver keeps the load and the message from
// repeating.
void STitlescreenSequence::i_HandOver(const char* why)
{
    if (HandedOver)
        return;
    HandedOver = true;
    std::fprintf(stderr, "Title sequence: %s; the title screen follows.\n", why);
    Editor::LoadScene(k_TitleScene);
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
    // Counts presses, not frames: a note held for 30 frames shows one letter, as the latch clears
    // only once the note is seen up.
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
        // Presses past the end change nothing: with a ten-letter title, the twelfth still shows
        // ten.
        const std::size_t shown = std::min(std::size_t(RevealedCount), Title.size());
        text.Text = Title.substr(0, shown) + "\n";
        text.Color = ZRV_Math::Vector3(level, level, level);
        text.Font = k_Font;
        text.Size = k_TextSize;
        entry.Get<CTransform>()->SetPosition(k_TextPosition);
    }
    CSprite& sprite = *entry.Get<CSprite>();
    // Without this test the channel's level would bring a hidden logo back in the next frame.
    if (!LogoHidden)
        sprite.Opacity = level;

    Elapsed += Frametime::GetDeltaTimeF();
    bool musicEnded = false;
    for (const EmitterTrigger& trigger : entry.Get<CSoundEmitter>()->GetTriggers())
    {
        // One marker turns the time-out off, so a piece longer than k_OwnLength is not cut short.
        if ((trigger.CallbackType & act_Marker) != 0)
            PieceHeard = true;
        if ((trigger.CallbackType & act_EndOfEvent) != 0 && trigger.Id == k_PlayMusic)
            musicEnded = true;
        if (trigger.Text == k_SwapMarker)
            sprite.SetTexture(Resources::Get<Texture>(k_SecondLogo));
        else if (trigger.Text == k_HideMarker)
        {
            sprite.Opacity = 0.0f;
            LogoHidden = true;
        }
        else if (trigger.Text == k_EndMarker)
        {
            // Set before the checks below, so music that ends in the same batch of triggers does
            // not load the scene again.
            HandedOver = true;
            Editor::LoadScene(k_TitleScene);
        }
    }
    // Music that ends before a marker was heard does not hand over at once: if it stops after 0.1
    // s, the second branch still waits until Elapsed reaches 9.5.
    if (musicEnded && PieceHeard)
        i_HandOver("the music ended without its \"Glitch\" marker");
    else if (!PieceHeard && Elapsed >= k_OwnLength)
        i_HandOver("no music played the sequence (its sound bank entry is missing or bad)");
}

Handle<Class> STitlescreenSequence::GetType() const
{
    return GetStaticType<STitlescreenSequence>();
}
}
