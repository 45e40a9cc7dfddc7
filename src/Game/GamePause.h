#pragma once

#include <string>

#include "Core/Core_CTransform.h"
#include "Core/Core_Handle.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_GUIButton.h"
#include "Game/C_PauseMenuItem.h"
#include "Game/C_PauseMenuLabel.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The pause and the menu screens' shared steps. Everything runs on the main
// thread: the toggle from GameUpdate before the frame, the rest also from
// the pause menu's system inside it.

constexpr const char* k_PauseMenuSpace = "__pause_menu";
constexpr const char* k_PausePromptSpace = "__prompt_pause_menu";
constexpr const char* k_PauseHelpSpace = "__help_pause_screen";

// Start on gamepad 0 or Escape, pressed this frame: pauses under the menu, or resumes.
void TogglePause();
// Resumes the world, takes the main menu down and plays the resume sounds.
void ResumeGame();
// Puts the main menu up in a new "__pause_menu" space.
void BuildPauseMenu();
void RemovePauseMenu();
// Destroys the active window; the host's loop ends with it.
void QuitGame();

// A button template's parts that a builder sets before each copy; all empty
// when the template cannot make a menu button.
struct PauseButtonTemplate
{
    Handle<Archetype> Source;
    Handle<CGUIButton> Button;
    Handle<CTransform> Transform;
    Handle<CSprite> Sprite;
    Handle<CPauseMenuItem> Item;

    bool IsComplete() const { return Source.IsValid(); }
};

// The same for a text template.
struct PauseTextTemplate
{
    Handle<Archetype> Source;
    Handle<CTransform> Transform;
    Handle<CText> Text;
    Handle<CPauseMenuLabel> Label;

    bool IsComplete() const { return Source.IsValid(); }
};

// The parts of a template, named as the resource registry knows it; what is
// missing (the archetype or one of its components) is reported once per name.
PauseButtonTemplate GetPauseButtonTemplate(const Handle<Archetype>& archetype, const std::string& name);
PauseTextTemplate GetPauseTextTemplate(const Handle<Archetype>& archetype, const std::string& name);

// One button copied from the template after its ordering, position and
// actions are set; returns the new entity's id (the invalid id when the
// template is incomplete).
UniqueId AddPauseButton(const Handle<Space>& space, const PauseButtonTemplate& buttons, const std::string& name,
                        int ordering, const ZRV_Math::Vector3& position, int actions);
// One text copied from the template after its text, position and button are set.
void AddPauseText(const Handle<Space>& space, const PauseTextTemplate& texts, const std::string& name,
                  const std::string& text, const ZRV_Math::Vector3& position, const UniqueId& buttonId);
}
