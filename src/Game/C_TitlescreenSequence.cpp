/*
 * Registers the title sequence marker, which has no state of its own and therefore publishes no
 * properties.
 */
#include "Game/C_TitlescreenSequence.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CTitlescreenSequence, "CTitlescreenSequence")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_TitlescreenSequence", true);
}
