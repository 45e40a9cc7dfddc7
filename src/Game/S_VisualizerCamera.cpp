/*
 * Turns shots described as fractions of a grid's edges plus a height into world positions and view
 * directions. An arriving tuple fills the camera's shot lists, and from then on each update hands
 * the visualizer and the camera to the layout step, which writes the results back into those same
 * shots before they are optionally drawn. Trench shots also carry their edge fractions and motion
 * flags from one frame to the next, so their path depends on earlier calls. The grid's corners are
 * read afresh each time, so shots follow a grid that moves.
 */
#include "Game/S_VisualizerCamera.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Vector4.h"

using Vireo::SVisualizerCamera;

VIREO_REGISTER_TYPE(SVisualizerCamera, "SVisualizerCamera")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_VisualizerCamera", false);
    AddProperty("DebugDraw", &SVisualizerCamera::DebugDraw);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

constexpr float k_StationaryMarker = 10.0f;
constexpr float k_TrenchMarker = 1.0f;
// Trench shots stand this share of a cube's width in from corner A along both world axes.
constexpr float k_TrenchInset = 0.75f;

CameraShotDescription Shot(int motion, int positionX, int positionZ, int targetX, int targetZ, float positionHeight,
                           float targetHeight)
{
    CameraShotDescription d;
    d.Motion = motion;
    d.PositionXLane = positionX;
    d.PositionZLane = positionZ;
    d.TargetXLane = targetX;
    d.TargetZLane = targetZ;
    d.PositionHeight = positionHeight;
    d.TargetHeight = targetHeight;
    return d;
}

// -1 while the down flag is set, else +1 while the up flag is, else 0.
float StepSign(std::uint32_t flags, std::uint32_t down, std::uint32_t up)
{
    // Down wins if both flags are set.
    if ((flags & down) != 0)
        return -1.0f;
    return (flags & up) != 0 ? 1.0f : 0.0f;
}

// At an end of the band the motion toward it turns into the motion away.
void Bounce(float fraction, std::uint32_t& flags, std::uint32_t down, std::uint32_t up)
{
    // Only a shot already moving toward an end is turned, so one with no motion flags stays still.
    // At 0.9 with vsm_XUp set, the flag is swapped for vsm_XDown and StepSign then returns -1.
    if (fraction <= SVisualizerCamera::k_TrenchLow && (flags & down) != 0)
        flags = (flags & ~down) | up;
    else if (fraction >= SVisualizerCamera::k_TrenchHigh && (flags & up) != 0)
        flags = (flags & ~up) | down;
}
}

void SVisualizerCamera::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                                   Handle<CVisualizer>&, Handle<CVisualizerCamera>& camera)
{
    AddBuiltInShots(*camera);
}

void SVisualizerCamera::AddBuiltInShots(CVisualizerCamera& camera)
{
    // The first argument picks the list: 0 for stationary shots, 1 for trench shots.
    camera.AddShot(0, Shot(0, 0, 0, 24, 24, 150.0f, 150.0f));
    camera.AddShot(0, Shot(0, 12, 12, 12, 0, 150.0f, 150.0f));
    camera.AddShot(1, Shot(vsm_XUp, 0, 12, 12, 12, 200.0f, 200.0f));
    camera.AddShot(1, Shot(vsm_XUp | vsm_ZDown, 0, 12, 12, 12, 200.0f, 200.0f));
    // Unequal heights tilt this view back toward the grid's plane; the other shots have equal
    // heights and look parallel to it.
    camera.AddShot(1, Shot(vsm_XUp | vsm_ZDown, 12, 0, 12, 12, 1000.0f, 0.0f));
    camera.AddShot(1, Shot(vsm_XUp, 0, 12, 24, 12, 80.0f, 80.0f));
}

void SVisualizerCamera::UpdateSpace(Handle<Space>, VisualizerCameraTuple::Range cameras)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const VisualizerCameraTuple::Entry entry : cameras)
    {
        CVisualizerCamera& camera = *entry.Get<CVisualizerCamera>();
        LayOut(*entry.Get<CVisualizer>(), camera, dt);
        if (!DebugDraw)
            continue;
        for (const StationaryCameraShot& shot : camera.StationaryShots)
            i_Draw(shot, k_StationaryMarker);
        for (const TrenchCameraShot& shot : camera.TrenchShots)
            i_Draw(shot, k_TrenchMarker);
    }
}

void SVisualizerCamera::LayOut(const CVisualizer& visualizer, CVisualizerCamera& camera, float dt)
{
    const VisualizerGrid& grid = visualizer.GridData;
    const Vector3 a = grid.Corner0;
    const Vector3 x = grid.Corner1 - a;
    const Vector3 z = grid.Corner2 - a;
    // The edges keep their full length because the shots hold fractions of them: 0.5 on an edge
    // 2400 long is 1200 units. Only the normal is a unit vector, so heights are in world units.
    // Swapping Corner1 and Corner2 would flip it and put each height on the other side.
    const Vector3 n = x.Cross(z).Normalized();

    const float stationaryLift = visualizer.StationaryCameraHeightMod;
    for (StationaryCameraShot& shot : camera.StationaryShots)
    {
        shot.Position = a + x * shot.PositionX + z * shot.PositionZ + n * (shot.PositionHeight * stationaryLift);
        const Vector3 target = a + x * shot.TargetX + z * shot.TargetZ + n * (shot.TargetHeight * stationaryLift);
        // Left unnormalised: its length reaches the target, which is where i_Draw ends its line.
        shot.Direction = target - shot.Position;
    }

    const float trenchLift = visualizer.TrenchCameraHeightMod;
    const float inset = visualizer.BlockXZScale * k_TrenchInset;
    const Vector3 origin = a + Vector3(inset, 0.0f, inset);
    const Vector3& offset = visualizer.CameraOffset;
    // The offset's x is in world units along the normal, while y and z are fractions of the z and
    // x edges. It is added to position and target alike, so it moves a shot without turning it.
    const Vector3 shift = n * offset.x + z * offset.y + x * offset.z;
    // A fraction of an edge, so TrenchTraverseTime is the time for a whole edge and must not be
    // zero. With 8 seconds and a dt of 0.016 the step is 0.002, and the 0.8 wide band takes 400
    // frames.
    const float step = dt / camera.TrenchTraverseTime;
    for (TrenchCameraShot& shot : camera.TrenchShots)
    {
        // Turning comes before the step, so a shot clamped to an end last frame moves away from it
        // in this one.
        Bounce(shot.PositionX, shot.MotionFlags, vsm_XDown, vsm_XUp);
        Bounce(shot.PositionZ, shot.MotionFlags, vsm_ZDown, vsm_ZUp);
        // The clamp also acts on an axis without motion, pulling a shot that starts outside the
        // band to its nearer end.
        shot.PositionX = std::clamp(shot.PositionX + step * StepSign(shot.MotionFlags, vsm_XDown, vsm_XUp),
                                    k_TrenchLow, k_TrenchHigh);
        shot.PositionZ = std::clamp(shot.PositionZ + step * StepSign(shot.MotionFlags, vsm_ZDown, vsm_ZUp),
                                    k_TrenchLow, k_TrenchHigh);
        shot.Position = origin + x * shot.PositionX + z * shot.PositionZ + n * (shot.PositionHeight * trenchLift) + shift;
        const Vector3 target = origin + x * shot.TargetX + z * shot.TargetZ + n * (shot.TargetHeight * trenchLift) + shift;
        shot.Direction = target - shot.Position;
    }
}

void SVisualizerCamera::i_Draw(const StationaryCameraShot& shot, float radius)
{
    Rendering::DrawSphere(radius, ZRV_Math::Vector4::one, ZRV_Math::Matrix4::Translate(shot.Position), 0);
    Rendering::DrawLine(shot.Position, shot.Position + shot.Direction, ZRV_Math::Vector4::one, 0);
}
}
