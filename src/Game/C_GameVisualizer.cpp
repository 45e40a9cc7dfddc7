/*
 * Registers the visualizer's grid, debug switch and block settings as stored properties. BlockIds
 * is left out because it names entities of the running game.
 */
#include "Game/C_GameVisualizer.h"

#include "Core/Core_Registration.h"

using Vireo::CGameVisualizer;

VIREO_REGISTER_TYPE(CGameVisualizer, "CGameVisualizer")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_GameVisualizer", true);
    AddProperty("GridData", &CGameVisualizer::GridData);
    AddProperty("DebugDraw", &CGameVisualizer::DebugDraw);
    // At the default 10, a cell height of 0.5 means 5 world units of travel.
    AddProperty("BlockHeightScale", &CGameVisualizer::BlockHeightScale);
    AddProperty("BlockTweenSpeed", &CGameVisualizer::BlockTweenSpeed);
    AddProperty("BlockXZScale", &CGameVisualizer::BlockXZScale);
    AddProperty("BlockYScale", &CGameVisualizer::BlockYScale);
}
