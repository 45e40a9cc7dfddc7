#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using TitleEntityTuple = EntityComponentTuple<TupleTags<tag_Titlescreen>, CTransform, CSoundEmitter>;
using TitlePromptTuple = EntityComponentTuple<TupleTags<tag_TitlescreenPrompt>, CTransform, CSprite>;

// The title screen: each title entity starts the title theme as it enters;
// the prompt shows the picture of the device in use and pulses its opacity
// (1, 0, 1 over the pulse period). Space or Start fades the picture out
// through the camera's shader toy and then loads the gameplay scene.
class STitlescreen : public ISystem<100, TitleEntityTuple, TitlePromptTuple>
{
public:
    static constexpr uint32_t k_TitleTheme = 0xED528E44u;
    static constexpr const char* k_GameplayScene = ".//resources//scenes//Gameplay.scene";
    static constexpr const char* k_ControllerPrompt = "Titlescreen_Prompt_Controller";
    static constexpr const char* k_KeyboardPrompt = "Titlescreen_Prompt_Keyboard";

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CSoundEmitter>& emitter) override;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CSprite>& sprite) override;
    void UpdateSpace(Handle<Space> space, TitleEntityTuple::Range titles, TitlePromptTuple::Range prompts) override;
    Handle<Class> GetType() const override;

    // The prompt's opacity at a point of the pulse: a triangle from 1 down to 0 and back.
    static float PulseOpacity(float timer, float period);

    float GetFadeTimer() const { return i_FadeTimer; }
    float GetPulseTimer() const { return i_PulseTimer; }

private:
    float i_FadeDuration = 1.0f;
    float i_FadeTimer = -1.0f;
    float i_PulsePeriod = 2.0f;
    // Starts at the period so the first update wraps it to 0: the prompt opens opaque.
    float i_PulseTimer = 2.0f;
    Handle<Texture> i_ControllerPrompt;
    Handle<Texture> i_KeyboardPrompt;
};
}
