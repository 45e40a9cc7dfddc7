#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_Engine
{
// The renderer's one camera. Look-at is a direction; vectors are used unnormalised.
class CameraAPI
{
public:
    void MoveHorizontal(float amount);
    void MoveVertical(float amount);
    void MoveStraight(float amount);
    void LookHorizontal(float angle);
    void LookVertical(float angle);
    void RotateX(float angle);
    void Yaw(float angle);
    // Turns about z.
    void RotateZ(float angle);
    void Rotate(float x, float y, float z);
    // Takes (v.x, v.z, v.y) as the three angles.
    void Rotate(const Vector3& angles);
    void RotateAxis(const Vector3& axis, float angle);
    void SetLookAt(const Vector3& lookAt);
    void SetUp(const Vector3& up);
    void SetPosition(const Vector3& position);
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPositionZ(float z);
    const Vector3& GetPosition();
    const Vector3& GetOrientation();
    const Vector3& GetLookAt();
    const Vector3& GetUp();
    const Matrix4& GetViewMatrix();
    const Matrix4& GetViewInvMatrix();
    void SetDOFStr(float strength);
    void SetDOFDist(float distance);
    float GetDOFStr();
    float GetDOFDist();
    // Widens the picture: the offset is added to the aspect ratio.
    void SetFOV(float offset);
    float GetFOV();
    void SetShaderToyData(const Vector4& data);
    Vector4 GetShaderToyData();
    void SetActiveShaderToy(int index);
    int GetActiveShaderToy();
};
}
