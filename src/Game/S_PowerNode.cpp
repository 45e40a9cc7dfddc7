/*
 * Runs a two-hit puzzle in which the first hit on the outer node opens a timed window and a second
 * one inside it releases a bridge. The Active flags of the outer node, inner node and bridge hold
 * the progress, and the outer node's WindowTimer holds the time left. Each step turns the parts
 * first, then either moves a released bridge or closes the window and reads new hits. Turned
 * supplies the rotation for all the spinning parts.
 */
#include "Game/S_PowerNode.h"

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SPowerNode, "SPowerNode")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_PowerNode", false);
    AddProperty("ActivationWindowLength", &Vireo::SPowerNode::ActivationWindowLength);
    AddProperty("EndBridgeZPosition", &Vireo::SPowerNode::EndBridgeZPosition);
    AddProperty("BridgeMoveSpeed", &Vireo::SPowerNode::BridgeMoveSpeed);
    AddProperty("rotationSpeed", &Vireo::SPowerNode::rotationSpeed);
}

namespace Vireo
{
namespace
{
// Radians per second (60 degrees) of every turn of the puzzle.
constexpr float k_SpinRate = 1.0471976f;

void Turn(ZRV_Math::Quaternion& q, const ZRV_Math::Quaternion& by)
{
    q *= by;
    // Products drift off unit length frame after frame and would scale the model.
    q.Normalize();
}
}

// Every axis gets the full angle, in the order Y, X, Z. The order matters because quaternion
// products do not commute.
ZRV_Math::Quaternion SPowerNode::Turned(ZRV_Math::Quaternion rotation, float angle, bool aboutX, bool aboutZ)
{
    Turn(rotation, ZRV_Math::Quaternion::RotateY(angle));
    if (aboutX)
        Turn(rotation, ZRV_Math::Quaternion::RotateX(angle));
    if (aboutZ)
        Turn(rotation, ZRV_Math::Quaternion::RotateZ(angle));
    return rotation;
}

void SPowerNode::UpdateSpace(Handle<Space>, PowerNodeInnerTuple::Range inners, PowerNodeOuterTuple::Range outers,
                             PowerNodeShellTuple::Range shells, BridgeTuple::Range bridges)
{
    // The body runs once per combination, so parts shared by several combinations advance several
    // times: with two bridges the shell turns twice a frame.
    for (const auto shell : shells)
        for (const auto outerEntry : outers)
            for (const auto innerEntry : inners)
                for (const auto bridgeEntry : bridges)
                {
                    CPowerNodeOuter& outer = *outerEntry.Get<CPowerNodeOuter>();
                    CPowerNodeInner& inner = *innerEntry.Get<CPowerNodeInner>();
                    CBridge& bridge = *bridgeEntry.Get<CBridge>();

                    CTransform& shellTransform = *shell.Get<CTransform>();
                    // At 1/60 s one step is 1 degree.
                    shellTransform.SetRotation(
                        Turned(shellTransform.GetRotation(), k_SpinRate * Frametime::GetDeltaTimeF(), false, false));
                    if (outer.Active)
                    {
                        CTransform& t = *outerEntry.Get<CTransform>();
                        t.SetRotation(Turned(t.GetRotation(), k_SpinRate * Frametime::GetDeltaTimeF(), true, false));
                    }
                    if (inner.Active)
                    {
                        outer.WindowTimer -= Frametime::GetDeltaTimeF();
                        CTransform& t = *innerEntry.Get<CTransform>();
                        t.SetRotation(Turned(t.GetRotation(), k_SpinRate * Frametime::GetDeltaTimeF(), true, true));
                    }

                    if (bridge.Active)
                    {
                        CTransform& t = *bridgeEntry.Get<CTransform>();
                        const ZRV_Math::Vector3 p = t.GetPosition();
                        // A NaN on either side compares false: such a bridge stays put.
                        if (EndBridgeZPosition >= p.z)
                            t.SetPosition(p.x, p.y, p.z + BridgeMoveSpeed);
                        // A released bridge skips the expiry check and the hits below, so this
                        // combination no longer closes the window or restarts the puzzle.
                        continue;
                    }
                    if (outer.Active)
                        outer.WindowTimer -= Frametime::GetDeltaTimeF();
                    // Expiry comes before the hits are read, so a hit in the frame the window runs
                    // out opens a new window instead of completing the puzzle.
                    if (outer.WindowTimer < 0.0f)
                        outer.Active = false;
                    for (const Collision& collision : outerEntry.Get<CBoxCollider>()->GetCollisions())
                    {
                        // Only the end of a contact counts as a hit; staying inside the sensor
                        // does not.
                        if (collision.State != cs_TriggerExit)
                            continue;
                        // Flags change while the list is walked: two exits in one frame open the
                        // window and complete the puzzle together.
                        if (!outer.Active)
                        {
                            outer.Active = true;
                            outer.WindowTimer = ActivationWindowLength;
                        }
                        else if (!inner.Active)
                        {
                            inner.Active = true;
                            bridge.Active = true;
                        }
                    }
                }
}

Handle<Class> SPowerNode::GetType() const
{
    return GetStaticType<SPowerNode>();
}
}
