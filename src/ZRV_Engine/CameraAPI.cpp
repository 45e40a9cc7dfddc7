/*
 * Forwards each public camera call to the renderer's camera, or to a private idle camera while the
 * renderer has none. The camera is looked up afresh on every call, so the API object holds no
 * state and follows the renderer through start-up and shut-down. Values set on the idle camera
 * stay there: nothing here copies them across when the real one appears.
 */
#include "ZRV_Engine/CameraAPI.h"

#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/RenderSystem.h"

namespace ZRV_Engine
{
namespace
{
// Answers before start-up or after shut-down come from a default camera.
ZRV_CORE::Camera& TheCamera()
{
    // Static, so that the references the getters return stay valid and values set while idle can
    // be read back.
    static ZRV_CORE::Camera s_Idle;
    ZRV_CORE::Camera* camera = ZRV_CORE::RenderSystem::GetCamera();
    return camera ? *camera : s_Idle;
}
}

void CameraAPI::MoveHorizontal(float amount) { TheCamera().MoveHorizontal(amount); }
void CameraAPI::MoveVertical(float amount) { TheCamera().MoveVertical(amount); }
void CameraAPI::MoveStraight(float amount) { TheCamera().MoveStraight(amount); }
void CameraAPI::LookHorizontal(float angle) { TheCamera().LookHorizontal(angle); }
void CameraAPI::LookVertical(float angle) { TheCamera().LookVertical(angle); }
void CameraAPI::RotateX(float angle) { TheCamera().RotateX(angle); }
void CameraAPI::Yaw(float angle) { TheCamera().Yaw(angle); }
void CameraAPI::RotateZ(float angle) { TheCamera().RotateZ(angle); }
void CameraAPI::Rotate(float x, float y, float z) { TheCamera().Rotate(x, y, z); }
void CameraAPI::Rotate(const Vector3& angles) { TheCamera().Rotate(angles); }
void CameraAPI::RotateAxis(const Vector3& axis, float angle) { TheCamera().RotateAxis(axis, angle); }
void CameraAPI::SetLookAt(const Vector3& lookAt) { TheCamera().SetLookAt(lookAt); }
void CameraAPI::SetUp(const Vector3& up) { TheCamera().SetUp(up); }
void CameraAPI::SetPosition(const Vector3& position) { TheCamera().SetPosition(position); }
void CameraAPI::SetPositionX(float x) { TheCamera().SetPositionX(x); }
void CameraAPI::SetPositionY(float y) { TheCamera().SetPositionY(y); }
void CameraAPI::SetPositionZ(float z) { TheCamera().SetPositionZ(z); }
// The reference points into whichever camera answered this call, so fetch it again after start-up
// or shut-down instead of keeping it.
const Vector3& CameraAPI::GetPosition() { return TheCamera().GetPosition(); }
const Vector3& CameraAPI::GetOrientation() { return TheCamera().GetOrientation(); }
const Vector3& CameraAPI::GetLookAt() { return TheCamera().GetLookAt(); }
const Vector3& CameraAPI::GetUp() { return TheCamera().GetUp(); }
// Gives the matrix from the last Render, without moves or turns made since.
const Matrix4& CameraAPI::GetViewMatrix() { return TheCamera().GetViewMatrix(); }
const Matrix4& CameraAPI::GetViewInvMatrix() { return TheCamera().GetViewInvMatrix(); }
void CameraAPI::SetDOFStr(float strength) { TheCamera().SetDOFStr(strength); }
void CameraAPI::SetDOFDist(float distance) { TheCamera().SetDOFDist(distance); }
float CameraAPI::GetDOFStr() { return TheCamera().GetDOFStr(); }
float CameraAPI::GetDOFDist() { return TheCamera().GetDOFDist(); }

// On the idle camera the offset is only stored, because the projection is rebuilt just for the
// renderer's own camera.
void CameraAPI::SetFOV(float offset) { TheCamera().SetFOV(offset); }

float CameraAPI::GetFOV() { return TheCamera().GetFOV(); }
void CameraAPI::SetShaderToyData(const Vector4& data) { TheCamera().SetShaderToyData(data); }
Vector4 CameraAPI::GetShaderToyData() { return TheCamera().GetShaderToyData(); }
void CameraAPI::SetActiveShaderToy(int index) { TheCamera().SetCurrentShaderToyData(index); }
int CameraAPI::GetActiveShaderToy() { return TheCamera().GetCurrentShaderToyData(); }
}
