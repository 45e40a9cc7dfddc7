// What a test sees of the opening sequence's entity frame by frame, read in
// the harness's probe after every game system.
#pragma once

#include "GameHarness.h"

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vireo::Test
{
// Both names are texture resource keys: the probe looks them up to tell which logo the sprite
// carries, and a test unloads them to see the sprite without one.
inline const char* const k_FirstLogo = "Sprite_Titlescreen_Stonebrook_Logo";
inline const char* const k_SecondLogo = "Sprite_Titlescreen_TeamWrenfield";

// What the probe saw of the sequence in one frame, after every game system.
struct SequenceSample
{
    unsigned frame = 0;
    // While this is false, only the frame, scene, title screen flag and camera are filled in; the
    // other fields keep their defaults.
    bool present = false;
    bool noteOn = false;
    float level = 0.0f;
    std::string text, font;
    float size = 0.0f;
    ZRV_Math::Vector3 color, position, scale, camera;
    float opacity = 0.0f;
    // At most one logo flag is expected to be true, and when bare is true both are false.
    bool firstLogo = false, secondLogo = false, bare = false;
    std::vector<std::string> markers;
    std::string scene;
    bool titleScreen = false;
};

inline SequenceSample LookAtSequence(unsigned frame)
{
    SequenceSample s;
    s.frame = frame;
    // Read before the entity is looked up, so that samples taken after the hand-over still tell
    // which scene is current.
    s.scene = Core::GetCurrentScene();
    s.titleScreen = GameHarness::GetSpace("TitleScreen").IsValid();
    if (const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI(); api.IsValid())
        s.camera = api->CameraAPI.GetPosition();
    const Handle<Entity> entity = GameHarness::GetEntity("TitleSequence", "Sequence");
    if (!entity.IsValid() || entity->IsRemoved())
        return s;
    s.present = true;
    const MidiChannel& channel = entity->GetComponent<CMidiController>()->GetChannel(0);
    // Letters follow note 1 of channel 0 alone; the same key on channel 1, or key 2, leaves this
    // false.
    s.noteOn = channel.notes[1].on;
    // A controller value of 0 to 127 arrives here as 0 to 1, so 64 reads as about 0.504.
    s.level = channel.automations[0].value;
    const CText& text = *entity->GetComponent<CText>();
    s.text = text.Text;
    s.font = text.Font;
    s.size = text.Size;
    s.color = text.Color;
    const Handle<CTransform> transform = entity->GetComponent<CTransform>();
    s.position = transform->GetPosition();
    s.scale = transform->GetScale();
    const CSprite& sprite = *entity->GetComponent<CSprite>();
    s.opacity = sprite.Opacity;
    const Handle<Texture>& texture = sprite.GetTexture();
    s.bare = !texture.IsValid();
    // The bare check comes first so that a sprite without a texture cannot match a lookup that
    // found nothing either.
    s.firstLogo = !s.bare && texture == Resources::Get<Texture>(k_FirstLogo);
    s.secondLogo = !s.bare && texture == Resources::Get<Texture>(k_SecondLogo);
    for (const EmitterTrigger& trigger : entity->GetComponent<CSoundEmitter>()->GetTriggers())
    {
        if (!trigger.Text.empty())
            s.markers.push_back(trigger.Text);
    }
    return s;
}

// The frames in which the probe saw note 1 go down.
inline std::vector<unsigned> NoteOns(const std::vector<SequenceSample>& samples)
{
    std::vector<unsigned> frames;
    bool was = false;
    for (const SequenceSample& s : samples)
    {
        // Only the change from up to down counts: with the note down in frames 5 to 7 and again in
        // 9, the result is 5 and 9. A release that falls wholly between two samples would merge
        // two notes into one.
        if (s.present && s.noteOn && !was)
            frames.push_back(s.frame);
        // A frame without the entity counts as note up.
        was = s.present && s.noteOn;
    }
    return frames;
}

// The first frame whose triggers held this text; 0 when none did.
inline unsigned MarkerFrame(const std::vector<SequenceSample>& samples, const std::string& text)
{
    for (const SequenceSample& s : samples)
    {
        // The match is exact, so "glitch" and "Glitch " are not "Glitch". Later repeats of a
        // marker need a search of their own.
        if (std::find(s.markers.begin(), s.markers.end(), text) != s.markers.end())
            return s.frame;
    }
    // Zero cannot be mistaken for a real frame, as the tests keep samples only from frame 2 on.
    return 0;
}
}
