/*
 * Registers CPauseMenuLabel with its base; ButtonId gets no property, so code has to set it.
 */
#include "Game/C_PauseMenuLabel.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPauseMenuLabel, "CPauseMenuLabel")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PauseMenuLabel", true);
}
