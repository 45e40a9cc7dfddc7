#pragma once

#include <unordered_map>

#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_GUIButton.h"
#include "Game/C_PauseMenuItem.h"
#include "Game/C_PauseMenuLabel.h"
#include "Util/UniqueId.h"

namespace Vireo
{
using PauseMenuButtonTuple = EntityComponentTuple<const CPauseMenuItem, const CGUIButton>;
using PauseMenuLabelTuple = EntityComponentTuple<const CPauseMenuLabel, CText>;

// The pause menu's behaviour while the world is held: hover and click sounds,
// the selected button's label in red, the buttons' actions, and the two
// screens of its own, the confirmation prompt and the help screen with the
// controls picture of the input in use.
class SPauseMenu : public ISystem<1, PauseMenuButtonTuple, PauseMenuLabelTuple>
{
public:
    SPauseMenu();

    // The buttons' tuple keeps the default hooks.
    using PauseMenuButtonTuple::TupleAdded;
    using PauseMenuButtonTuple::TupleRemoved;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CPauseMenuLabel>& label, Handle<CText>& text) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CPauseMenuLabel>& label, Handle<CText>& text) override;
    void UpdateSpace(Handle<Space> space, PauseMenuButtonTuple::Range buttons,
                     PauseMenuLabelTuple::Range labels) override;
    Handle<Class> GetType() const override;

    // "Are you sure?" for the quit (4) or restart (8) action.
    void BuildPrompt(int action);
    void RemovePrompt();
    void BuildHelpScreen();
    void RemoveHelpScreen();

private:
    // The help picture of the input in use: the pad's while gamepad 0 is connected.
    void i_ShowControls();
    void i_Act(int actions);
    // Colours the label tied to the button, when it has one in this space.
    void i_ColourLabel(const UniqueId& buttonId, const ZRV_Math::Vector3& colour) const;

    // Button entity id to its first label's entity id.
    std::unordered_map<UniqueId, UniqueId, UniqueIdHasher> LabelsByButton;
    Handle<Archetype> ButtonTemplate;
    Handle<Archetype> TextTemplate;
    Handle<Texture> ControllerPicture;
    Handle<Texture> KeyboardPicture;
    Handle<Texture> Black;
    // The help screen's picture; removed once the help screen is gone.
    Handle<Entity> ControlSprite;
    // A missing texture is reported once.
    bool ReportedController = false;
    bool ReportedKeyboard = false;
    bool ReportedBlack = false;
};
}
