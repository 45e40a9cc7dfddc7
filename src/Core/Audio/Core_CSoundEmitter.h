#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Audio/ConcurrentQueue.h"
#include "Core/Audio/Core_EmitterTrigger.h"
#include "Core/Core_Component.h"

namespace Vireo
{
// Positional emitters keep their game object at the entity's world place.
enum SoundEmitterType : uint32_t
{
    NonPositional = 0,
    Positional = 1,
};

// Lets an entity make sound: game code queues event ids, the sound emitter
// system posts them and hands back the sound engine's notifications. Main thread only.
class CSoundEmitter : public Component
{
public:
    explicit CSoundEmitter(SoundEmitterType type = Positional);
    // A new id; Enabled, the type, the flag, the queued ids and the triggers copied.
    CSoundEmitter(const CSoundEmitter& other) = default;
    ~CSoundEmitter() override = default;

    // Queues a sound event id, posted at the sound emitter system's next update.
    void PushEvent(uint32_t eventId);
    // The oldest queued id, removed; 0 when none is queued.
    unsigned PopEvent();
    // The notifications handed over at the system's last update; replaced at the next.
    const std::vector<EmitterTrigger>& GetTriggers() const { return Triggers; }
    // Replaces the triggers with every record the queue yields, oldest first.
    // The triggers keep their capacity.
    void PushTriggers(ConcurrentQueue<EmitterTrigger>& queue);

    Handle<Class> GetType() const override;

    SoundEmitterType Type = Positional;
    // Posts the removal event when the emitter leaves the system.
    bool PostRemovalEvent = true;
    std::deque<uint32_t> Events;
    std::vector<EmitterTrigger> Triggers;
};
}
