/*
 * Runs the title screen from two kinds of entity: those with a sound emitter start the theme,
 * those with a sprite are the prompts. An entering prompt fetches both textures into the system,
 * and the update picks one of them each frame. The same update drives two timers: the fade timer,
 * idle while negative, feeds the camera and ends in a scene load, while the pulse timer loops and
 * sets one opacity for the prompts.
 */
#include "Game/S_Titlescreen.h"

#include <cmath>
#include <cstdio>

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Editor/Editor.h"
#include "Rendering/Rendering.h"
#include "Util/Button.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "Util/Key.h"
#include "ZRV_Engine/RenderAPI.h"

VIREO_REGISTER_TYPE(Vireo::STitlescreen, "STitlescreen")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Titlescreen", false);
}

namespace Vireo
{
Handle<Class> STitlescreen::GetType() const
{
    return GetStaticType<STitlescreen>();
}

void STitlescreen::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                              Handle<CSoundEmitter>& emitter)
{
    emitter->PushEvent(k_TitleTheme);
}

namespace
{
// Only loaded textures are found: the title scene lists both among its resources.
Handle<Texture> PromptTexture(const char* name)
{
    Handle<Texture> texture = Resources::Get<Texture>(name);
    if (!texture.IsValid())
        std::printf("Title screen: the texture \"%s\" is not loaded; the prompt shows no picture for it.\n", name);
    return texture;
}
}

void STitlescreen::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                              Handle<CSprite>&)
{
    i_ControllerPrompt = PromptTexture(k_ControllerPrompt);
    i_KeyboardPrompt = PromptTexture(k_KeyboardPrompt);
}

// The timer's share of the period is shifted to -0.5..0.5, doubled and folded by the absolute
// value. With period 2, timer 0 gives 1, 0.5 gives 0.5, 1 gives 0. The period must not be 0.
float STitlescreen::PulseOpacity(float timer, float period)
{
    return std::fabs((timer / period - 0.5f) * 2.0f);
}

void STitlescreen::UpdateSpace(Handle<Space>, TitleEntityTuple::Range, TitlePromptTuple::Range prompts)
{
    const float dt = Frametime::GetDeltaTimeF();
    // A press during a running fade starts it over and so delays the load.
    if (Input::KeyTriggered(key_Space) || Input::GamepadButtonTriggered(btn_Start, 0))
        i_FadeTimer = 0.0f;

    if (i_FadeTimer >= 0.0f)
    {
        i_FadeTimer += dt;
        const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
        if (api.IsValid())
            api->CameraAPI.SetShaderToyData(ZRV_Math::Vector4(1.0f, 1.0f, 1.0f, i_FadeTimer / i_FadeDuration));
        if (i_FadeTimer >= i_FadeDuration)
        {
            // Taken at the frame's end; a refused scene leaves the title running.
            Editor::LoadScene(k_GameplayScene);
            // A negative timer ends the fade, so the load is not asked for again next frame.
            i_FadeTimer = -1.0f;
        }
    }

    i_PulseTimer += dt;
    if (i_PulseTimer > i_PulsePeriod)
        i_PulseTimer = 0.0f;

    const bool pad = Input::GamepadConnected(0);
    const float opacity = PulseOpacity(i_PulseTimer, i_PulsePeriod);
    for (const TitlePromptTuple::Entry entry : prompts)
    {
        CSprite& sprite = *entry.Get<CSprite>();
        sprite.SetTexture(pad ? i_ControllerPrompt : i_KeyboardPrompt);
        sprite.Opacity = opacity;
    }
}
}
