/*
 * Registers the system and gives it an update that visits each arena entry without using it; the
 * cast to void marks the variable as deliberately unused.
 */
#include "Game/S_ArenaMaterialize.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SArenaMaterialize, "SArenaMaterialize")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaMaterialize", false);
}

namespace Vireo
{
void SArenaMaterialize::UpdateSpace(Handle<Space>, MaterializeArenaTuple::Range arenas)
{
    for (const auto entry : arenas)
        (void)entry;
}
}
