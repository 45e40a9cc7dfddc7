/*
 * Registers the camera component and implements the moves and turns of its free-camera basis. The
 * operations work directly on the public Position, Forward, Up and Right vectors. Side directions
 * are rebuilt from Forward and Up when needed, so Right is an output of some operations and an
 * input of none.
 */
#include "Core/SceneRendering/Core_CCamera.h"

#include "Core/Core_Registration.h"
#include "ZRV_Math/Matrix4.h"

using Vireo::CCamera;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::CCamera, "CCamera")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CCamera", true);
    // Editable, never saved: a loaded camera starts from the defaults.
    for (const auto& [name, member] : {std::pair{"Position", &CCamera::Position}, std::pair{"Forward", &CCamera::Forward},
                                       std::pair{"Up", &CCamera::Up}, std::pair{"Right", &CCamera::Right}})
    {
        AddProperty(name, member);
        AddFieldAttribute<Vireo::SerializableAttr>(name, false);
    }
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CCamera, "Handle<CCamera>")

namespace Vireo
{
namespace
{
Vector3 Turned(const Vector3& v, const Vector3& axis, float angle)
{
    return Matrix4::Rotate(axis, angle) * v;
}
}

void CCamera::ResetBasis()
{
    Up = Vector3(0, 1, 0);
    // The order of the cross product sets the sign: Forward (0,0,-1) with Up (0,1,0) gives
    // (1,0,0), and swapping them would give (-1,0,0).
    Right = Forward.Cross(Up).Normalized();
}

void CCamera::Strafe(float distance)
{
    Position = Position + Forward.Cross(Up).Normalized() * distance;
}

void CCamera::Ascend(float distance)
{
    Position = Position + Up * distance;
}

void CCamera::Advance(float distance)
{
    Position = Position + Forward * distance;
}

void CCamera::Pitch(float angle)
{
    // Forward and Up must not be parallel, or their cross product is zero and there is no side
    // axis to turn about.
    const Vector3 axis = Forward.Cross(Up).Normalized();
    Forward = Turned(Forward, axis, angle);
    // Up is rebuilt from the turned Forward so the two stay perpendicular. The side axis does not
    // change in a pitch, so Right is not touched.
    Up = axis.Cross(Forward).Normalized();
}

void CCamera::Yaw(float angle)
{
    Forward = Turned(Forward, Up, angle);
    Right = Forward.Cross(Up).Normalized();
}

void CCamera::Roll(float angle)
{
    Up = Turned(Up, Forward, angle);
    Right = Forward.Cross(Up).Normalized();
}

void CCamera::Rotate(const Vector3& axis, float angle)
{
    Forward = Turned(Forward, axis, angle);
    const Vector3 side = Forward.Cross(Up).Normalized();
    Up = side.Cross(Forward).Normalized();
}

void CCamera::LookAt(const Vector3& target)
{
    Forward = (target - Position).Normalized();
    const Vector3 side = Forward.Cross(Up).Normalized();
    // The old Up only picks the side direction; the new one is made perpendicular to the new
    // Forward.
    Up = side.Cross(Forward).Normalized();
}

void CCamera::Orbit(const Vector3& centre, float angle, const Vector3& axis)
{
    // The offset from the centre is turned, not Position itself. With centre (0,0,0), axis (0,1,0)
    // and a half turn, (0,0,5) becomes (0,0,-5).
    Position = centre + Turned(Position - centre, axis, angle);
    Up = axis;
    // Comes last because LookAt reads both the new Position and the new Up.
    LookAt(centre);
}

Handle<Class> CCamera::GetType() const
{
    return GetStaticType<CCamera>();
}
}
