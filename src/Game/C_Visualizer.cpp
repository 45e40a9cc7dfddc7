/*
 * Describes the visualizer to the type system, binding the grid, cube look and camera settings
 * straight to their fields, so writes take effect without a check. The requested mapping has no
 * property, so a new visualizer starts with the flat one.
 */
#include "Game/C_Visualizer.h"

#include "Core/Core_Registration.h"

using Vireo::CVisualizer;

VIREO_REGISTER_TYPE(CVisualizer, "CVisualizer")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Visualizer", true);
    AddProperty("GridData", &CVisualizer::GridData);
    AddProperty("DebugDraw", &CVisualizer::DebugDraw);
    // At the default 10, a cube with intensity 0.5 stands 5 units off the plane.
    AddProperty("BlockHeightScale", &CVisualizer::BlockHeightScale);
    AddProperty("BlockTweenSpeed", &CVisualizer::BlockTweenSpeed);
    AddProperty("BlockXZScale", &CVisualizer::BlockXZScale);
    AddProperty("BlockYScale", &CVisualizer::BlockYScale);
    // Negative values put the visualizer below the player.
    AddProperty("PlayerYOffset", &CVisualizer::PlayerYOffset);
    AddProperty("Alive", &CVisualizer::Alive);
    AddProperty("Radius", &CVisualizer::Radius);
    AddProperty("CameraOffset", &CVisualizer::CameraOffset);
    AddProperty("TrenchCameraHeightMod", &CVisualizer::TrenchCameraHeightMod);
    AddProperty("StationaryCameraHeightMod", &CVisualizer::StationaryCameraHeightMod);
    AddProperty("CylindricalMappingSpeed", &CVisualizer::CylindricalMappingSpeed);
}
