/*
 * Moves and turns a camera held as a position and two directions, then builds the view matrices
 * from them on demand. Moves and turns change only those vectors, so Render must run before the
 * matrices show the change.
 */
#include "ZRV_Engine/Camera.h"

#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSystem.h"

namespace ZRV_CORE
{
void Camera::Render()
{
    m_ViewMatrix = Matrix4::LookAtRH(m_Position, m_LookAt, m_Up);
    m_ViewInvMatrix = m_ViewMatrix.Inversed();
}

void Camera::SetFOV(float offset)
{
    m_FOVOffset = offset;
    if (this == RenderSystem::GetCamera())
        if (RenderDataManager* data = RenderSystem::GetRenderDataManager())
            data->AdjustFOV(offset);
}

void Camera::MoveHorizontal(float amount)
{
    // With the default directions the cross product is (1, 0, 0), so a positive amount moves along
    // +x.
    m_Position += m_LookAt.Cross(m_Up) * amount;
}

void Camera::MoveVertical(float amount)
{
    m_Position += m_Up * amount;
}

void Camera::MoveStraight(float amount)
{
    m_Position += m_LookAt * amount;
}

void Camera::Turn(const Matrix4& rotation)
{
    // A w of 0 marks a direction, so any translation in the matrix has no effect on it.
    const Vector4 up = rotation * Vector4(m_Up, 0.0f);
    const Vector4 lookAt = rotation * Vector4(m_LookAt, 0.0f);
    m_Up = Vector3(up.x, up.y, up.z);
    m_LookAt = Vector3(lookAt.x, lookAt.y, lookAt.z);
}

void Camera::LookHorizontal(float angle)
{
    Turn(Matrix4::Rotate(m_Up, angle));
}

void Camera::LookVertical(float angle)
{
    Turn(Matrix4::Rotate(m_LookAt.Cross(m_Up), angle));
}

void Camera::RotateAxis(const Vector3& axis, float angle)
{
    Turn(Matrix4::Rotate(axis, angle));
}

void Camera::RotateX(float angle)
{
    // Records the latest angle, not a sum, while the turn itself adds to the current directions.
    m_Orientation.x = angle;
    Turn(Matrix4::RotateX(angle));
}

void Camera::Yaw(float angle)
{
    m_Orientation.y = angle;
    Turn(Matrix4::RotateY(angle));
}

void Camera::RotateZ(float angle)
{
    m_Orientation.z = angle;
    Turn(Matrix4::RotateZ(angle));
}

void Camera::Rotate(float x, float y, float z)
{
    RotateX(x);
    Yaw(y);
    RotateZ(z);
}

void Camera::Rotate(const Vector3& angles)
{
    // Angles (1, 2, 3) become RotateX(1), Yaw(3), RotateZ(2).
    Rotate(angles.x, angles.z, angles.y);
}
}
