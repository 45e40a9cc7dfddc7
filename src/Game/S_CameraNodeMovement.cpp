/*
 * Copies two coordinates of the player's position onto the tagged camera track nodes in each
 * update.
 */
#include "Game/S_CameraNodeMovement.h"

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"

VIREO_REGISTER_TYPE(Vireo::SCombatCamTrack, "SCombatCamTrack")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_CameraNodeMovement", false);
}

namespace Vireo
{
void SCombatCamTrack::UpdateSpace(Handle<Space>, CamTrackTuple::Range nodes)
{
    for (const auto node : nodes)
    {
        // Looked up by name and not taken from the space being updated, so nodes in another space
        // follow the same player. Without that space or a live player the nodes stay where they
        // were last put.
        const Handle<Space> gameplay = Core::GetSpace("Gameplay");
        if (!gameplay.IsValid() || gameplay.IsRemoved())
            continue;
        const Handle<Entity> player = gameplay->GetEntity("Player");
        if (!player.IsValid() || player.IsRemoved())
            continue;
        const Handle<CTransform> followed = player->GetComponent<CTransform>();
        const Handle<CTransform>& transform = node.Get<CTransform>();
        if (!followed.IsValid() || !transform.IsValid())
            continue;
        const ZRV_Math::Vector3& p = followed->GetPosition();
        // Both sides are local positions, so node and player line up only if their parents' frames
        // agree.
        transform->SetPosition(transform->GetPosition().x, p.y, p.z);
    }
}

Handle<Class> SCombatCamTrack::GetType() const
{
    return GetStaticType<SCombatCamTrack>();
}
}
