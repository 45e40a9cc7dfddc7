/*
 * Registers the button component with its extent and menu place; the six state flags stay out
 * because they are rewritten every frame.
 */
#include "Game/C_GUIButton.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CGUIButton, "CGUIButton")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_GUIButton", true);
    AddProperty("HalfWidth", &Vireo::CGUIButton::HalfWidth);
    AddProperty("HalfHeight", &Vireo::CGUIButton::HalfHeight);
    AddProperty("Ordering", &Vireo::CGUIButton::Ordering);
}
