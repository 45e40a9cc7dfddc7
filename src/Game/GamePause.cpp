/*
 * Pauses and resumes the game and builds the menu shown in between. TogglePause reads the input
 * and either holds the scene, builds the menu space and sets GamePaused, or hands over to
 * ResumeGame, which undoes those steps. Menu entities are made by writing a row's values into the
 * components of a shared archetype and then adding an entity from it, so the writes must come
 * before each AddEntity. A template with a missing part comes back empty and its entities are
 * skipped, while those of the other template still appear.
 */
#include "Game/GamePause.h"

#include <cfloat>
#include <cstdio>

#include "Audio/Audio.h"
#include "Core/Core_Core.h"
#include "Game/GameState.h"
#include "Util/Input.h"
#include "Util/Window.h"

namespace Vireo
{
namespace
{
// Event ids for Audio::PostEvent. The sting plays on both pausing and resuming; the other two
// belong to one direction each.
constexpr std::uint32_t k_PauseAll = 0xA53E13A8u;
constexpr std::uint32_t k_PauseSting = 0x4CBDDD5Bu;
constexpr std::uint32_t k_ResumeAll = 0x57574143u;
constexpr float k_FooterSize = 15.0f;
// Pausing needs a live space of this name; resuming does not look for it.
constexpr const char* k_PlaySpace = "Gameplay";

struct MenuButton
{
    const char* Name;
    float Y;
    int Actions;
};

struct MenuText
{
    const char* Name;
    const char* Text;
    float Y;
};

// Orderings are the rows' places.
constexpr MenuButton k_Buttons[] = {
    {"ResumeGameButton", 0.15f, CPauseMenuItem::k_Resume},
    {"HowToPlayButton", 0.05f, CPauseMenuItem::k_HowToPlay},
    {"QuitGameButton", -0.05f, CPauseMenuItem::k_Quit},
    {"RestartGameButton", -0.15f, CPauseMenuItem::k_Restart},
};

// Paired with k_Buttons by index: label n receives the id of button n, so the tables must keep the
// same order, and a longer one here would read past buttonIds. Each label sits slightly above its
// button, such as 0.06 over 0.05.
constexpr MenuText k_Texts[] = {
    {"ResumeGameText", "Resume Game", 0.1625f},
    {"HowToPlayText", "How To Play", 0.06f},
    {"QuitGameText", "Quit Game", -0.04f},
    {"RestartGameText", "Restart Game", -0.14f},
};

constexpr MenuText k_Footer = {"CopyrightText", "Brightvale - made with the Vireo engine", -0.23f};

// Names already reported as unusable templates.
bool ReportedOnce(const std::string& name)
{
    // Slots fill from the front and keep their names between calls. Once four other names are
    // stored, a fifth counts as reported and prints nothing.
    static std::string s_Reported[4];
    for (std::string& reported : s_Reported)
    {
        if (reported == name)
            return true;
        if (reported.empty())
        {
            reported = name;
            return false;
        }
    }
    return true;
}

void ReportTemplate(const std::string& name, const std::string& missing)
{
    if (ReportedOnce(name))
        return;
    std::fprintf(stderr, "Game: the pause-menu template \"%s\" %s; its menu entities are left out\n", name.c_str(),
                 missing.c_str());
}

bool IsLive(const Handle<Archetype>& archetype)
{
    // A valid handle may still refer to an archetype marked as removed, so both are tested,
    // validity first because the second test dereferences the handle.
    return archetype.IsValid() && !archetype->IsRemoved();
}

template <typename T>
void Take(const Archetype& source, Handle<T>& out, const char* typeName, std::string& missing)
{
    out = source.GetComponent<T>();
    if (out.IsValid())
        return;
    // Collects every absent part instead of stopping at the first, so one report can read "has no
    // CSprite, no CPauseMenuItem".
    missing += missing.empty() ? "has no " : ", no ";
    missing += typeName;
}

// The parts fill takes from a live template, all of them or none.
template <typename Parts, typename Fill>
Parts TemplateParts(const Handle<Archetype>& archetype, const std::string& name, const Fill& fill)
{
    if (!IsLive(archetype))
    {
        ReportTemplate(name, "is not loaded");
        return Parts();
    }
    Parts parts;
    std::string missing;
    fill(*archetype, parts, missing);
    if (!missing.empty())
    {
        ReportTemplate(name, missing);
        return Parts();
    }
    // Set last and only on full success, because IsComplete looks at nothing but Source.
    parts.Source = archetype;
    return parts;
}
}

PauseButtonTemplate GetPauseButtonTemplate(const Handle<Archetype>& archetype, const std::string& name)
{
    const auto fill = [](const Archetype& source, PauseButtonTemplate& parts, std::string& missing) {
        Take(source, parts.Button, "CGUIButton", missing);
        Take(source, parts.Transform, "CTransform", missing);
        // Needed for a complete template, although AddPauseButton leaves the sprite as it is.
        Take(source, parts.Sprite, "CSprite", missing);
        Take(source, parts.Item, "CPauseMenuItem", missing);
    };
    return TemplateParts<PauseButtonTemplate>(archetype, name, fill);
}

PauseTextTemplate GetPauseTextTemplate(const Handle<Archetype>& archetype, const std::string& name)
{
    const auto fill = [](const Archetype& source, PauseTextTemplate& parts, std::string& missing) {
        Take(source, parts.Transform, "CTransform", missing);
        Take(source, parts.Text, "CText", missing);
        Take(source, parts.Label, "CPauseMenuLabel", missing);
    };
    return TemplateParts<PauseTextTemplate>(archetype, name, fill);
}

UniqueId AddPauseButton(const Handle<Space>& space, const PauseButtonTemplate& buttons, const std::string& name,
                        int ordering, const ZRV_Math::Vector3& position, int actions)
{
    if (!buttons.IsComplete() || !space.IsValid())
        return UniqueId::k_Invalid;
    // These writes change the shared template and remain after the copy, so a field that differs
    // between buttons has to be set on every call.
    buttons.Button->Ordering = ordering;
    buttons.Transform->SetPosition(position);
    buttons.Item->ActionFlags = actions;
    const Handle<Entity> button = space->AddEntity(*buttons.Source, name, UniqueId::Generate());
    return button.IsValid() ? button->GetId() : UniqueId::k_Invalid;
}

void AddPauseText(const Handle<Space>& space, const PauseTextTemplate& texts, const std::string& name,
                  const std::string& text, const ZRV_Math::Vector3& position, const UniqueId& buttonId)
{
    if (!texts.IsComplete() || !space.IsValid())
        return;
    texts.Text->Text = text;
    texts.Transform->SetPosition(position);
    texts.Label->ButtonId = buttonId;
    space->AddEntity(*texts.Source, name, UniqueId::Generate());
}

void TogglePause()
{
    // The key is not read once the button fired: one press of either toggles once.
    if (!Input::GamepadButtonTriggered(btn_Start, 0) && !Input::KeyTriggered(key_Escape))
        return;
    // Tested before the play space is looked up, so a paused game can resume even when that space
    // is gone.
    if (GamePaused)
    {
        ResumeGame();
        return;
    }
    // Only play pauses: on the title screens the same Start begins the game.
    const Handle<Space> play = Core::GetSpace(k_PlaySpace);
    if (!play.IsValid() || play->IsRemoved())
        return;
    Core::PauseScene(FLT_MAX);
    BuildPauseMenu();
    // Set even if BuildPauseMenu could not make its space or entities, so the next press still
    // resumes the scene.
    GamePaused = true;
    Audio::PostEvent(k_PauseAll, GameSoundObject, 0, nullptr, nullptr);
    Audio::PostEvent(k_PauseSting, GameSoundObject, 0, nullptr, nullptr);
    // The pad stays quiet while the world is held.
    if (Input::GamepadConnected(0))
        Input::GamepadVibrate(0.0, 0.0f, 0);
}

// Does not test GamePaused itself; the caller has to know that the game is paused, as TogglePause
// does.
void ResumeGame()
{
    Core::ResumeScene();
    RemovePauseMenu();
    GamePaused = false;
    Audio::PostEvent(k_PauseSting, GameSoundObject, 0, nullptr, nullptr);
    Audio::PostEvent(k_ResumeAll, GameSoundObject, 0, nullptr, nullptr);
}

void BuildPauseMenu()
{
    const Handle<Space> space = Core::AddSpace(k_PauseMenuSpace, UniqueId::Generate());
    if (!space.IsValid())
        return;
    const PauseButtonTemplate buttons = GetPauseButtonTemplate(PauseMenuButtonArchetype, "PauseMenu_Button");
    const PauseTextTemplate texts = GetPauseTextTemplate(PauseMenuTextArchetype, "PauseMenu_Text");

    // A row whose button could not be made holds k_Invalid, and its label is still added with that
    // id.
    UniqueId buttonIds[std::size(k_Buttons)];
    for (std::size_t row = 0; row < std::size(k_Buttons); ++row)
        buttonIds[row] = AddPauseButton(space, buttons, k_Buttons[row].Name, static_cast<int>(row),
                                        ZRV_Math::Vector3(0.0f, k_Buttons[row].Y, 0.0f), k_Buttons[row].Actions);
    // Runs after the button loop because each label stores the id of a finished button.
    for (std::size_t row = 0; row < std::size(k_Texts); ++row)
        AddPauseText(space, texts, k_Texts[row].Name, k_Texts[row].Text, ZRV_Math::Vector3(0.0f, k_Texts[row].Y, 0.0f),
                     buttonIds[row]);
    // AddPauseText makes the same test, but the size is read through texts.Text before that call.
    if (!texts.IsComplete())
        return;
    // The footer keeps the last label's button and is drawn smaller; the
    // template's own size is put back for the next build.
    const float size = texts.Text->Size;
    texts.Text->Size = k_FooterSize;
    AddPauseText(space, texts, k_Footer.Name, k_Footer.Text, ZRV_Math::Vector3(0.0f, k_Footer.Y, 0.0f),
                 texts.Label->ButtonId);
    texts.Text->Size = size;
}

void RemovePauseMenu()
{
    // Already gone when a prompt or the help screen replaced the menu.
    Core::RemoveSpace(k_PauseMenuSpace);
}

void QuitGame()
{
    // The flag outlives the window: a game started again in this process starts unpaused.
    GamePaused = false;
    // Without an active window nothing is destroyed, yet the pause flag has been cleared.
    const Handle<Window> window = Window::GetActiveWindow();
    if (window.IsValid())
        Window::Destroy(window);
}
}
