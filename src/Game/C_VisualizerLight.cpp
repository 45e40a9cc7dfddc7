/*
 * Registers the visualizer light component; the group is its only property, so the blend states
 * are not reachable through reflection.
 */
#include "Game/C_VisualizerLight.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CVisualizerLight, "CVisualizerLight")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_VisualizerLight", true);
    AddProperty("Group", &Vireo::CVisualizerLight::Group);
}
