#include "Game/S_Levitate.h"

#include <cmath>

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SLevitate, "SLevitate")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Levitate", false);
}

namespace Vireo
{
namespace
{
// Seconds of levitation since the module was loaded; shared by every space.
float s_LevitationClock = 0.0f;
}

void SLevitate::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CLevitate>& levitate,
                           Handle<CTransform>& transform)
{
    levitate->StartPosition = transform->GetPosition();
}

void SLevitate::UpdateSpace(Handle<Space>, LevitateTuple::Range objects)
{
    s_LevitationClock += Frametime::GetDeltaTimeF();
    for (const LevitateTuple::Entry entry : objects)
    {
        const CLevitate& levitate = *entry.Get<CLevitate>();
        CTransform& transform = *entry.Get<CTransform>();
        const float s = std::sin(levitate.Speed * s_LevitationClock + levitate.Offset);
        // Added to the current height, not to the start: the travel grows with the update rate.
        const ZRV_Math::Vector3 position = transform.GetPosition();
        transform.SetPosition(ZRV_Math::Vector3(position.x, position.y + levitate.Amplitude * s, position.z));
    }
}
}
