/*
 * Declares the camera state that the render passes read: position, directions, the view matrix
 * pair and a few effect settings. The setters only store values, and the matrices are refreshed by
 * Render. SetFOV is the exception, as it may also reach the projection held elsewhere.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_CORE
{
// The renderer's one camera. Look-at and up are directions used as given.
class Camera
{
public:
    // Rebuilds the view (LookAtRH of position, look-at, up) and its inverse.
    void Render();

    // The view matrices keep their old values until the next Render.
    void SetPosition(const Vector3& position) { m_Position = position; }
    void SetPositionX(float x) { m_Position.x = x; }
    void SetPositionY(float y) { m_Position.y = y; }
    void SetPositionZ(float z) { m_Position.z = z; }
    void SetLookAt(const Vector3& lookAt) { m_LookAt = lookAt; }
    void SetUp(const Vector3& up) { m_Up = up; }
    const Vector3& GetPosition() const { return m_Position; }
    const Vector3& GetOrientation() const { return m_Orientation; }
    const Vector3& GetLookAt() const { return m_LookAt; }
    const Vector3& GetUp() const { return m_Up; }
    const Matrix4& GetViewMatrix() const { return m_ViewMatrix; }
    const Matrix4& GetViewInvMatrix() const { return m_ViewInvMatrix; }

    // The three moves scale a direction by the amount, so a direction of length 2 doubles the
    // distance.
    void MoveHorizontal(float amount);
    void MoveVertical(float amount);
    void MoveStraight(float amount);
    void LookHorizontal(float angle);
    void LookVertical(float angle);
    void RotateAxis(const Vector3& axis, float angle);
    void RotateX(float angle);
    void Yaw(float angle);
    void RotateZ(float angle);
    void Rotate(float x, float y, float z);
    // The angles (v.x, v.z, v.y).
    void Rotate(const Vector3& angles);

    void SetDOFStr(float strength) { m_DOFStrength = strength; }
    float GetDOFStr() const { return m_DOFStrength; }
    void SetDOFDist(float distance) { m_DOFDistance = distance; }
    float GetDOFDist() const { return m_DOFDistance; }
    void SetShaderToyData(const Vector4& data) { m_ShaderToyData = data; }
    Vector4 GetShaderToyData() const { return m_ShaderToyData; }
    void SetCurrentShaderToyData(int index) { m_ActiveShaderToy = index; }
    int GetCurrentShaderToyData() const { return m_ActiveShaderToy; }
    // Stores the offset; for the renderer's camera the projection is rebuilt with it.
    void SetFOV(float offset);
    float GetFOV() const { return m_FOVOffset; }

private:
    // Applies one rotation to both look-at and up, so the angle between them is kept.
    void Turn(const Matrix4& rotation);

    Vector3 m_Position;
    // Last angles given to RotateX, Yaw and RotateZ; the Look methods and RotateAxis leave it
    // alone.
    Vector3 m_Orientation;
    Vector3 m_LookAt{0.0f, 0.0f, -1.0f};
    Vector3 m_Up{0.0f, 1.0f, 0.0f};
    // Both matrices are written together in Render, so they always describe the same view.
    Matrix4 m_ViewMatrix;
    Matrix4 m_ViewInvMatrix;
    float m_DOFDistance = 0.0f;
    float m_DOFStrength = 0.0f;
    float m_FOVOffset = 0.0f;
    Vector4 m_ShaderToyData{0.0f, 0.0f, 0.0f, 0.0f};
    int m_ActiveShaderToy = 0;
};
}
