#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Leaves frozen copies of an animated entity behind it while Activated: one
// every InstanceInterval seconds, each living CloneLifeTime seconds while its
// faces drift apart. S_MotionTrail does the work.
class CMotionTrail : public Component
{
public:
    CMotionTrail() = default;
    CMotionTrail(const CMotionTrail& other) = default;
    ~CMotionTrail() override = default;

    Handle<Class> GetType() const override { return GetStaticType<CMotionTrail>(); }

    // Seconds between two copies.
    float InstanceInterval = 0.1f;
    // Seconds each copy lives.
    float CloneLifeTime = 0.3f;
    bool Activated = false;
    // Frame time gathered since the last copy; kept while the trail is off.
    float TimeSinceClone = 0.0f;
    // Handed to each copy.
    bool CloneSeparateFaces = true;
    float CloneFaceDisplacementScale = 0.5f;
};
}
