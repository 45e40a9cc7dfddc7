#pragma once

#include <unordered_map>

#include "Core/Core_Component.h"

namespace Vireo
{
// One value per light group (a GameLightGroups number); nothing is stored in files.
class CVisualizerLightController : public Component
{
public:
    CVisualizerLightController() = default;
    CVisualizerLightController(const CVisualizerLightController& other) = default;
    ~CVisualizerLightController() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CVisualizerLightController>(); }

    // Inserts the group or overwrites its value.
    void SetGroupValue(int group, float value) { GroupValues[group] = value; }
    // The group's value; a group not yet stored is added with 0.
    float GetGroupValue(int group) { return GroupValues[group]; }

    std::unordered_map<int, float> GroupValues;
};
}
