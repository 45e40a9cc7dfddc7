/*
 * Answers the pause menu's buttons and owns two further screens, the yes/no prompt and the help
 * screen, each in a space of its own. UpdateSpace first handles the keys that close the menu, then
 * refreshes the controls picture, recolours hovered labels and passes a pressed button's flags to
 * i_Act. That method swaps one screen for another or resumes, restarts or quits the game.
 * LabelsByButton, kept up to date as labels come and go, leads from a button to its text. Screens
 * are built from shared templates, so changes made for one screen have to be undone before the
 * next.
 */
#include "Game/S_PauseMenu.h"

#include <cstdio>

#include "Audio/Audio.h"
#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/GamePause.h"
#include "Game/GameState.h"
#include "Util/Input.h"

VIREO_REGISTER_TYPE(Vireo::SPauseMenu, "SPauseMenu")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_PauseMenu", false);
    // The menu is up while the game is paused, so this system has to go on updating then.
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
}

namespace Vireo
{
namespace
{
constexpr std::uint32_t k_Hover = 0x01BAF855u;
constexpr std::uint32_t k_Click = 0xFA8A6AF7u;
constexpr const char* k_ButtonTemplate = "PauseMenu_Button";
constexpr const char* k_TextTemplate = "PauseMenu_Text";
constexpr const char* k_ControllerPicture = "PauseMenu_Controller";
constexpr const char* k_KeyboardPicture = "PauseMenu_Keyboard";
constexpr const char* k_Black = "Black";
// The prompt's and the help screen's buttons lie above the main menu's.
constexpr std::uint16_t k_ScreenLayer = 10;
const ZRV_Math::Vector3 k_Red(1.0f, 0.0f, 0.0f);
const ZRV_Math::Vector3 k_White(1.0f, 1.0f, 1.0f);
const ZRV_Math::Vector3 k_AnswerScale(0.09f, 0.075f, 1.0f);
const ZRV_Math::Vector3 k_ControllerScale(0.275f, 0.25f, 1.0f);
const ZRV_Math::Vector3 k_KeyboardScale(0.6f, 0.5f, 1.0f);

// The texture when it is still loaded, else an empty handle (a bare
// sprite); each missing one is reported once.
Handle<Texture> Usable(const Handle<Texture>& texture, const char* name, bool& reported)
{
    if (texture.IsValid())
        return texture;
    // The caller owns the flag, one for each texture. i_ShowControls asks on each update and would
    // otherwise print the message every time.
    if (!reported)
        std::fprintf(stderr, "Game: the pause-menu texture \"%s\" is not loaded; its sprite is drawn bare\n", name);
    reported = true;
    return Handle<Texture>();
}

// Puts back what a screen changed on the shared button template, so the
// next screen's buttons come out as the template has them.
class TemplateLayerAndScale
{
public:
    explicit TemplateLayerAndScale(const PauseButtonTemplate& buttons) : i_Buttons(buttons)
    {
        // Sprite and Transform are dereferenced only for a complete template, here and in the
        // destructor.
        if (!buttons.IsComplete())
            return;
        i_Layer = buttons.Sprite->Layer;
        i_Scale = buttons.Transform->GetScale();
    }
    ~TemplateLayerAndScale()
    {
        if (!i_Buttons.IsComplete())
            return;
        i_Buttons.Sprite->Layer = i_Layer;
        i_Buttons.Transform->SetScale(i_Scale);
    }
    // A copy would have a destructor too and write the old values back a second time, at a moment
    // of its own.
    TemplateLayerAndScale(const TemplateLayerAndScale&) = delete;
    TemplateLayerAndScale& operator=(const TemplateLayerAndScale&) = delete;

private:
    // Held by reference: the template object must outlive this guard, so it is declared before it.
    const PauseButtonTemplate& i_Buttons;
    std::uint16_t i_Layer = 0;
    ZRV_Math::Vector3 i_Scale;
};
}

// The lookups happen once, here. The textures are tested again through Usable whenever they are
// put on a sprite.
SPauseMenu::SPauseMenu()
    : ButtonTemplate(Resources::GetArchetypeByName(k_ButtonTemplate)),
      TextTemplate(Resources::GetArchetypeByName(k_TextTemplate)),
      ControllerPicture(Resources::Get<Texture>(k_ControllerPicture)),
      KeyboardPicture(Resources::Get<Texture>(k_KeyboardPicture)),
      Black(Resources::Get<Texture>(k_Black))
{
}

void SPauseMenu::TupleAdded(Handle<Space>, const UniqueId& id, const EntityTags&,
                            Handle<const CPauseMenuLabel>& label, Handle<CText>&)
{
    if (label.IsValid())
        LabelsByButton.emplace(label->ButtonId, id);
}

void SPauseMenu::TupleRemoved(Handle<Space>, const UniqueId& id, const EntityTags&,
                              Handle<const CPauseMenuLabel>& label, Handle<CText>&)
{
    if (!label.IsValid())
        return;
    // A second label of the same button (the footer shares the restart
    // button's) leaves the first one's entry alone.
    const auto found = LabelsByButton.find(label->ButtonId);
    if (found != LabelsByButton.end() && found->second == id)
        LabelsByButton.erase(found);
}

void SPauseMenu::UpdateSpace(Handle<Space>, PauseMenuButtonTuple::Range buttons, PauseMenuLabelTuple::Range)
{
    // The toggle has acted on the same press before the frame: only this
    // system's own screens are left to take down.
    if (Input::GamepadButtonTriggered(btn_Start, 0) || Input::KeyTriggered(key_Escape))
    {
        RemovePrompt();
        RemoveHelpScreen();
        // Leaving here keeps a button pressed in the same frame from opening a new screen while
        // the menu is being closed.
        return;
    }
    i_ShowControls();
    for (const auto entry : buttons)
    {
        const Handle<const CGUIButton>& button = entry.Get<const CGUIButton>();
        const Handle<const CPauseMenuItem>& item = entry.Get<const CPauseMenuItem>();
        if (!button.IsValid() || !item.IsValid())
            continue;
        if (button->HoverBegan)
        {
            Audio::PostEvent(k_Hover, GameSoundObject, 0, nullptr, nullptr);
            i_ColourLabel(entry.GetId(), k_Red);
        }
        else if (button->HoverEnded)
            i_ColourLabel(entry.GetId(), k_White);
        // Tested apart from the hover, so a button can change colour and act in the same frame.
        if (button->Pressed)
        {
            Audio::PostEvent(k_Click, GameSoundObject, 0, nullptr, nullptr);
            i_Act(item->ActionFlags);
        }
    }
}

void SPauseMenu::i_ShowControls()
{
    // RemoveHelpScreen does not clear ControlSprite, so the handle can outlast the screen and a
    // removed entity has to be recognised here.
    if (!ControlSprite.IsValid() || ControlSprite->IsRemoved())
        return;
    const Handle<CTransform> transform = ControlSprite->GetComponent<CTransform>();
    const Handle<CSprite> sprite = ControlSprite->GetComponent<CSprite>();
    if (!transform.IsValid() || !sprite.IsValid())
        return;
    // Asked anew on each update, so connecting or removing the gamepad while the help screen is
    // open changes both picture and scale.
    const bool pad = Input::GamepadConnected(0);
    transform->SetScale(pad ? k_ControllerScale : k_KeyboardScale);
    const Handle<Texture> picture = pad ? Usable(ControllerPicture, k_ControllerPicture, ReportedController)
                                        : Usable(KeyboardPicture, k_KeyboardPicture, ReportedKeyboard);
    // Setting the texture sends it to the renderer again: only on a change.
    if (sprite->GetTexture() != picture)
        sprite->SetTexture(picture);
}

// The flags name a subject and may add an answer. k_Quit alone opens the prompt, k_Quit with k_Yes
// quits, and k_Quit with k_No goes back to the menu; k_HowToPlay works likewise with k_Back. The
// subjects are tested in order and the first match wins, so k_Resume beats whatever else is set.
void SPauseMenu::i_Act(int actions)
{
    using Item = CPauseMenuItem;
    if (actions & Item::k_Resume)
        ResumeGame();
    else if (actions & Item::k_HowToPlay)
    {
        if (actions & Item::k_Back)
        {
            RemoveHelpScreen();
            BuildPauseMenu();
        }
        else
        {
            RemovePauseMenu();
            BuildHelpScreen();
        }
    }
    else if (actions & (Item::k_Quit | Item::k_Restart))
    {
        // Reduced to the one subject flag, because BuildPrompt adds the answers to it; if both are
        // set, quitting wins.
        const int action = (actions & Item::k_Quit) ? Item::k_Quit : Item::k_Restart;
        if (actions & Item::k_Yes)
        {
            if (action == Item::k_Quit)
                QuitGame();
            else
            {
                // Resumed first, so the scene comes back running; Core copies the path.
                ResumeGame();
                Core::LoadScene(Core::GetCurrentScene());
            }
        }
        else if (actions & Item::k_No)
        {
            RemovePrompt();
            BuildPauseMenu();
        }
        else
        {
            RemovePauseMenu();
            BuildPrompt(action);
        }
    }
}

void SPauseMenu::i_ColourLabel(const UniqueId& buttonId, const ZRV_Math::Vector3& colour) const
{
    // A button without a label, or one whose label has no entry any more, is passed over without a
    // colour change.
    const auto found = LabelsByButton.find(buttonId);
    if (found == LabelsByButton.end())
        return;
    const PauseMenuLabelTuple::Entry label = PauseMenuLabelTuple::Find(found->second);
    if (!label.IsValid())
        return;
    const Handle<CText>& text = label.Get<CText>();
    if (text.IsValid())
        text->Color = colour;
}

void SPauseMenu::BuildPrompt(int action)
{
    const Handle<Space> space = Core::AddSpace(k_PausePromptSpace, UniqueId::Generate());
    if (!space.IsValid())
        return;
    const PauseButtonTemplate buttons = GetPauseButtonTemplate(ButtonTemplate, k_ButtonTemplate);
    const PauseTextTemplate texts = GetPauseTextTemplate(TextTemplate, k_TextTemplate);
    // If the button template is incomplete these ids stay invalid and the texts are still added,
    // tied to no button.
    UniqueId yes = UniqueId::k_Invalid;
    UniqueId no = UniqueId::k_Invalid;
    if (buttons.IsComplete())
    {
        // The guard ends with this block, so the raised layer and the smaller scale reach only the
        // two answer buttons.
        const TemplateLayerAndScale restore(buttons);
        buttons.Sprite->Layer = k_ScreenLayer;
        buttons.Transform->SetScale(k_AnswerScale);
        // The subject travels in the button itself: for a quit prompt the flags are k_Quit plus
        // k_Yes, and i_Act reads both out again on the press, so no pending action has to be
        // remembered.
        yes = AddPauseButton(space, buttons, "YesButton", 1, ZRV_Math::Vector3(-0.05f, -0.0875f, 0.0f),
                             action + CPauseMenuItem::k_Yes);
        no = AddPauseButton(space, buttons, "NoButton", 0, ZRV_Math::Vector3(0.05f, -0.0875f, 0.0f),
                            action + CPauseMenuItem::k_No);
    }
    // The question belongs to no button: the all-zero id names none.
    AddPauseText(space, texts, "AreYouSureText", "Are you sure?", ZRV_Math::Vector3(0.0f, 0.02f, 0.0f), UniqueId());
    AddPauseText(space, texts, "YesText", "Yes", ZRV_Math::Vector3(-0.05f, -0.075f, 0.0f), yes);
    AddPauseText(space, texts, "NoText", "No", ZRV_Math::Vector3(0.05f, -0.075f, 0.0f), no);
}

void SPauseMenu::RemovePrompt()
{
    // The prompt has its space to itself, so this one call takes down its buttons and texts
    // together.
    Core::RemoveSpace(k_PausePromptSpace);
}

void SPauseMenu::BuildHelpScreen()
{
    const Handle<Space> space = Core::AddSpace(k_PauseHelpSpace, UniqueId::Generate());
    if (!space.IsValid())
        return;
    Archetype picture;
    const Handle<CTransform> transform = picture.AddComponent<CTransform>();
    const Handle<CSprite> sprite = picture.AddComponent<CSprite>(srt_World, sbt_NoAlpha);
    sprite->SetRenderingType(srt_GUI);
    transform->SetScale(0.3f, 0.4f, 1.0f);
    sprite->SetTexture(Usable(Black, k_Black, ReportedBlack));
    sprite->Opacity = 0.75f;
    // One archetype serves for two entities, so the order counts: what is set up to here shapes
    // the background at 0.75 opacity, and the change below is meant for the control sprite alone.
    space->AddEntity(picture, "HelpScreenBg", UniqueId::Generate());
    // Its picture and scale follow the input from the next update on.
    sprite->Opacity = 1.0f;
    ControlSprite = space->AddEntity(picture, "ControlSprite", UniqueId::Generate());

    const PauseButtonTemplate buttons = GetPauseButtonTemplate(ButtonTemplate, k_ButtonTemplate);
    UniqueId back = UniqueId::k_Invalid;
    if (buttons.IsComplete())
    {
        // Only the layer is changed here, as the back button keeps the template's own scale.
        const TemplateLayerAndScale restore(buttons);
        buttons.Sprite->Layer = k_ScreenLayer;
        // Added before its text, which needs the id returned here. In i_Act the two flags together
        // remove this screen and build the pause menu again.
        back = AddPauseButton(space, buttons, "BackButton", 0, ZRV_Math::Vector3(0.0f, -0.375f, 0.0f),
                              CPauseMenuItem::k_HowToPlay + CPauseMenuItem::k_Back);
    }
    AddPauseText(space, GetPauseTextTemplate(TextTemplate, k_TextTemplate), "BackText", "Back",
                 ZRV_Math::Vector3(0.0f, -0.365f, 0.0f), back);
}

void SPauseMenu::RemoveHelpScreen()
{
    Core::RemoveSpace(k_PauseHelpSpace);
}

Handle<Class> SPauseMenu::GetType() const
{
    return GetStaticType<SPauseMenu>();
}
}
