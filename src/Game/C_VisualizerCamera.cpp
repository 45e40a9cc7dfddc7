/*
 * Registers the camera component with its one stored switch and turns shot descriptions into
 * shots. AddShot converts lanes to fractions of the grid edge, then files the shot in the
 * stationary or the trench list. RandomMotion supplies the trench shot's motion when the
 * description asks for a random one.
 */
#include "Game/C_VisualizerCamera.h"

#include "Core/Core_Registration.h"
#include "Util/Random.h"

using Vireo::CVisualizerCamera;

VIREO_REGISTER_TYPE(CVisualizerCamera, "CVisualizerCamera")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_VisualizerCamera", true);
    AddProperty("OverrideGameplayCamera", &CVisualizerCamera::OverrideGameplayCamera);
}

namespace Vireo
{
void CVisualizerCamera::AddShot(int kind, const CameraShotDescription& description)
{
    if (kind != 0 && kind != 1)
        return;
    StationaryCameraShot shot;
    shot.PositionHeight = description.PositionHeight;
    shot.TargetHeight = description.TargetHeight;
    // With 24 lanes, lane 6 becomes 6 / 24 = 0.25. Lanes are not clamped, so lane 30 gives 1.25,
    // and a later change of LaneCount leaves stored shots as they are.
    shot.PositionX = LaneToFraction(description.PositionXLane);
    shot.PositionZ = LaneToFraction(description.PositionZLane);
    shot.TargetX = LaneToFraction(description.TargetXLane);
    shot.TargetZ = LaneToFraction(description.TargetZLane);
    if (kind == 0)
    {
        StationaryShots.push_back(shot);
        return;
    }
    TrenchCameraShot trench;
    // Assigns the base part only, so the trench shot's own fields keep their initial values.
    static_cast<StationaryCameraShot&>(trench) = shot;
    // Drawn once, when the shot is added, and stored as concrete flags.
    trench.MotionFlags = description.Motion == vsm_Random ? RandomMotion()
                                                          : static_cast<std::uint32_t>(description.Motion);
    TrenchShots.push_back(trench);
}

std::uint32_t CVisualizerCamera::RandomMotion()
{
    // No entry pairs the two directions of one axis, so a motion cannot cancel itself.
    static constexpr std::uint32_t k_Motions[8] = {vsm_XDown,
                                                   vsm_ZDown,
                                                   vsm_XUp,
                                                   vsm_ZUp,
                                                   vsm_XDown | vsm_ZDown,
                                                   vsm_XUp | vsm_ZDown,
                                                   vsm_XUp | vsm_ZUp,
                                                   vsm_XDown | vsm_ZUp};
    return k_Motions[Random::Int(0, 7)];
}
}
