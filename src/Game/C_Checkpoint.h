#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A respawn point. Only DesignatedCheckpoint is stored in files; every
// checkpoint uses the same radius and delay.
class CCheckpoint : public Component
{
public:
    CCheckpoint() = default;
    CCheckpoint(const CCheckpoint& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CCheckpoint>(); }

    bool GetDesignatedCheckpoint() const { return DesignatedCheckpoint; }
    void SetDesignatedCheckpoint(bool value) { DesignatedCheckpoint = value; }

    // The current respawn point; written by SCheckpoint only.
    bool Active = false;
    // A player strictly closer than this activates the checkpoint.
    float ActivationRadius = 3.0f;
    // One-shot request to become the active checkpoint.
    bool DesignatedCheckpoint = false;
    // Seconds without a player before the respawn; the timer's full value.
    float RespawnDelay = 3.0f;
    // Falls only while this checkpoint is active and no player exists.
    float RespawnTimer = 3.0f;
};
}
