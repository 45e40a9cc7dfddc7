#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Marks its entity as the camera (the camera system places the renderer's
// camera from the entity's transform) and keeps a free-camera basis of its
// own that code moves with the operations below. Angles in radians.
class CCamera : public Component
{
public:
    using Vector3 = ZRV_Math::Vector3;

    CCamera() = default;
    CCamera(const CCamera& other) = default;
    ~CCamera() override = default;

    const Vector3& GetForward() const { return Forward; }
    const Vector3& GetUp() const { return Up; }
    const Vector3& GetRight() const { return Right; }
    // Stored unchanged; the other vectors are left as they are.
    void SetForward(const Vector3& forward) { Forward = forward; }
    void SetUp(const Vector3& up) { Up = up; }
    void SetRight(const Vector3& right) { Right = right; }

    // Up back to world up, Right rebuilt from Forward.
    void ResetBasis();
    // Moves along the side direction rebuilt from Forward and Up (not Right).
    void Strafe(float distance);
    void Ascend(float distance);
    void Advance(float distance);
    void Pitch(float angle);
    void Yaw(float angle);
    void Roll(float angle);
    // Turns Forward about axis (used unnormalised); Right is kept.
    void Rotate(const Vector3& axis, float angle);
    // Points Forward at target; Right is kept.
    void LookAt(const Vector3& target);
    // Turns Position about centre, takes axis as Up and looks at centre.
    void Orbit(const Vector3& centre, float angle, const Vector3& axis);

    Handle<Class> GetType() const override;

    Vector3 Position = Vector3(0, 0, 0);
    Vector3 Forward = Vector3(0, 0, -1);
    Vector3 Up = Vector3(0, 1, 0);
    Vector3 Right = Vector3(1, 0, 0);
};
}
