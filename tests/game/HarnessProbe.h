#pragma once

#include "Core/Core_System.h"

#include <cstdint>
#include <functional>

namespace Vireo::Test
{
// The harness's window into a frame: a system at update order 2000, after
// every game system and before sound, physics, render updates and
// transforms. It runs while the scene is paused too.
class SHarnessProbe final : public System
{
public:
    static constexpr std::uint32_t k_UpdateOrder = 2000;

    SHarnessProbe() : System(k_UpdateOrder) {}
    void Update() override;
    void FixedUpdate() override {}
    void EntityAdded(const Handle<Entity>&) override {}
    void EntitiesRemoved() override {}
    Handle<Class> GetType() const override;

    // What the probe runs each frame; empty for nothing.
    static inline std::function<void()> s_Callback;
};
}
