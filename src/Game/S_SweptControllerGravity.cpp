/*
 * Pulls swept bodies down by lowering the y part of their linear velocity in each fixed step,
 * leaving x and z as they were.
 */
#include "Game/S_SweptControllerGravity.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SSweptControllerGravity, "SSweptControllerGravity")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_SweptControllerGravity", false);
}

namespace Vireo
{
void SSweptControllerGravity::FixedUpdateSpace(Handle<Space>, Tuple::Range bodies)
{
    // With a GravityScale of 0.5, a resting body falls at 0.5 after one step and at 5 after ten,
    // if nothing else changes its velocity.
    for (const auto entry : bodies)
    {
        const Handle<CRigidBody>& body = entry.Get<0>();
        if (!body.IsValid())
            continue;
        // Static bodies ignore the write.
        body->SetLinearVelocity(body->GetLinearVelocity() - ZRV_Math::Vector3(0.0f, body->GravityScale, 0.0f));
    }
}

Handle<Class> SSweptControllerGravity::GetType() const
{
    return GetStaticType<SSweptControllerGravity>();
}
}
