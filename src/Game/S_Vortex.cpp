/*
 * Computes the pull of each vortex on each attractable body from their world positions. The
 * direction to a lifted centre, mixed with a sideways swirl when the vortex orbits, is weakened by
 * distance and then handed to physics according to the body's type. Vortices are handled one after
 * another, so a body in reach of two is affected by both within the same update.
 */
#include "Game/S_Vortex.h"

#include <algorithm>
#include <cmath>

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Vector4.h"

VIREO_REGISTER_TYPE(Vireo::SVortex, "SVortex")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Vortex", false);
    AddProperty("DebugDraw", &Vireo::SVortex::DebugDraw);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

// The pull acts on the point this far above the vortex entity.
const Vector3 k_CentreLift(0.0f, 5.0f, 0.0f);

// Share of the pull left at the distance: full at the centre, none from
// twice the radius on; a radius of 0 gives none.
float Falloff(float distance, float radius)
{
    // With radius 10, a distance of 5 gives a ratio of 0.25 and a share of 0.75; at distance 20
    // the ratio is 1 and nothing is left.
    float ratio = distance * 0.5f / radius;
    // Radius 0 gives infinity, or NaN when the distance is 0 too, and std::min would let that NaN
    // through into the force.
    if (!std::isfinite(ratio))
        ratio = 1.0f;
    return 1.0f - std::min(ratio, 1.0f);
}
}

void SVortex::UpdateSpace(Handle<Space>, Vortices::Range vortices, Bodies::Range bodies)
{
    const ZRV_Math::Vector4 white = ZRV_Math::Vector4::one;
    const ZRV_Math::Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    for (const auto vortexEntry : vortices)
    {
        const CTransform& vortexTransform = *vortexEntry.Get<const CTransform>();
        const CVortex& vortex = *vortexEntry.Get<CVortex>();
        const Vector3 position = vortexTransform.GetWorldPosition();
        if (DebugDraw)
            Rendering::DrawSphere(vortex.Radius, white, ZRV_Math::Matrix4::Translate(position), 0);
        const Vector3 centre = position + k_CentreLift;
        const Vector3 up = vortexTransform.GetWorldUp();
        // Restarts for each vortex, so a body's sense of rotation depends on its place in the
        // range and can flip when an earlier body comes or goes.
        unsigned swirlCount = 0;
        for (const auto bodyEntry : bodies)
        {
            CRigidBody& body = *bodyEntry.Get<CRigidBody>();
            const Vector3 bodyPosition = bodyEntry.Get<CTransform>()->GetWorldPosition();
            if (DebugDraw)
                Rendering::DrawSphere(1.0f, red, ZRV_Math::Matrix4::Translate(bodyPosition), 0);
            const Vector3 toCentre = centre - bodyPosition;
            const Vector3 direction = toCentre.Normalized();
            Vector3 pull = direction * vortex.ForceMax;
            if (vortex.Orbit)
            {
                // Consecutive bodies circle in opposite senses.
                const Vector3 swirl =
                    (swirlCount % 2 == 0 ? up.Cross(toCentre) : toCentre.Cross(up)).Normalized();
                ++swirlCount;
                float approach = body.GetLinearVelocity().Normalized().Dot(direction);
                // The negated test also catches NaN, which a plain "less than 0" would miss. A
                // body moving away counts as 0 and gets the straight pull only.
                if (!(approach >= 0.0f))
                    approach = 0.0f;
                // At approach 0 only the straight pull is left, at 1 only the swirl; at 0.25 three
                // quarters of the pull are joined by a quarter of the swirl. Strength scales the
                // swirl here and again in the switch.
                pull = pull * (1.0f - approach) +
                       swirl * (vortex.ForceMax * approach * vortex.OrbitStrength) * vortex.Strength;
            }
            const float falloff = Falloff(toCentre.Length(), vortex.Radius);
            switch (body.GetRigidBodyType())
            {
            case rbt_Dynamic:
                // The straight pull already contains ForceMax, so its magnitude here makes the
                // force grow with the square but keeps the sign: -3 gives -9 along the direction.
                body.ApplyForce(pull * std::fabs(vortex.ForceMax) * falloff * vortex.Strength, Vector3::zero);
                break;
            case rbt_Kinematic:
            {
                pull.y = 0.0f;
                const Vector3 velocity = body.GetLinearVelocity();
                // Moves the velocity part of the way to the pull: with falloff * Strength at 0.5,
                // a component of 4 and a pull of 10 give 7.
                body.SetLinearVelocity(velocity + (pull - velocity) * falloff * vortex.Strength);
                break;
            }
            default:
                break;
            }
        }
    }
}
}
