#pragma once

#include "Core/Core_Component.h"

#include <cstdint>

namespace Vireo
{
// Records which camera system drives its entity, as a plain number that
// nothing in the game interprets.
class CCameraController : public Component
{
public:
    CCameraController() = default;
    CCameraController(const CCameraController& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CCameraController>(); }

    std::int32_t GetCurrentCamSystem() const { return currentCamSystem; }
    void SetCurrentCamSystem(std::int32_t value) { currentCamSystem = value; }

    std::int32_t currentCamSystem = 0;
};
}
