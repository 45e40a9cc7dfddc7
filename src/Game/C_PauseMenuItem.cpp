/*
 * Registers CPauseMenuItem with its base; ActionFlags gets no property, so code has to set it.
 */
#include "Game/C_PauseMenuItem.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPauseMenuItem, "CPauseMenuItem")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PauseMenuItem", true);
}
