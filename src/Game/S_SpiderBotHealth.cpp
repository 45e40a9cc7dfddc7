/*
 * Spawns a bot's babies while the bot is being removed. It borrows the transform of the shared
 * archetype, places and shrinks it, creates the entities from it and then restores the scale.
 */
#include "Game/S_SpiderBotHealth.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"

VIREO_REGISTER_TYPE(Vireo::SSpiderBotHealth, "SSpiderBotHealth")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SpiderBotHealth", false);
}

namespace Vireo
{
void SSpiderBotHealth::TupleRemoved(Handle<Space> space, const UniqueId&, const EntityTags&,
                                    Handle<const CTransform>& transform, Handle<const CSpiderBot>& bot,
                                    Handle<CHealth>&)
{
    // Each early return comes before the archetype is touched, so nothing has to be undone.
    if (!bot->CreateBabies)
        return;
    const Handle<Archetype> archetype = Resources::Get<Archetype>("SpiderBot");
    if (!archetype.IsValid())
        return;
    const Handle<CTransform> birth = archetype->GetComponent<CTransform>();
    if (!birth.IsValid())
        return;
    // The archetype is shared with whatever spawns bots later (waves set only
    // position and rotation): give its scale back once the babies exist.
    const ZRV_Math::Vector3 scale = birth->GetWorldScale();
    birth->SetWorldPosition(transform->GetWorldPosition());
    // Half of the parent's scale, not of the archetype's: a parent at 2 gives babies at 1, and one
    // at 1 gives 0.5.
    birth->SetWorldScale(transform->GetWorldScale() / 2.0f);
    birth->SetWorldRotation(transform->GetWorldRotation());
    // All babies start at the same spot, and a count of zero or less creates none.
    for (std::int32_t i = 0; i < bot->NumberOfBabies; ++i)
        Space::CreateEntity(space, "SpiderBot", *archetype);
    birth->SetWorldScale(scale);
}

Handle<Class> SSpiderBotHealth::GetType() const
{
    return GetStaticType<SSpiderBotHealth>();
}
}
