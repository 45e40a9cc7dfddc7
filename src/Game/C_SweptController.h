#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks a body that the game sweeps through the level itself
// (SSweptController) and pulls down by its own gravity (SSweptControllerGravity).
class CSweptController : public Component
{
public:
    CSweptController() = default;
    CSweptController(const CSweptController& other) = default;

    Handle<Class> GetType() const override;
};
}
