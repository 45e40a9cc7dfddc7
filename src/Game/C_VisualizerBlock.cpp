/*
 * Registers the visualizer cube component with its base and file attribute, exposing no
 * properties.
 */
#include "Game/C_VisualizerBlock.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CVisualizerBlock, "CVisualizerBlock")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_VisualizerBlock", true);
}
