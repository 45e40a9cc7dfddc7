#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "Audio/AudioCallbackInfo.h"
#include "Audio/ConcurrentQueue.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_RenderableKey.h"

namespace Vireo
{
// The engine's sound system: one game object of the sound engine per emitter
// entity; posts the queued event ids, keeps positional emitters where their
// entities are, and hands the notifications of the sound thread to the
// emitters (and MIDI messages to their MIDI controllers) on the main thread.
class SSoundEmitter
    : public ISystem<-401, EntityComponentTuple<CSoundEmitter, Optional<const CTransform>, Optional<CMidiController>>>
{
public:
    using Tuple = EntityComponentTuple<CSoundEmitter, Optional<const CTransform>, Optional<CMidiController>>;

    // Posted on an emitter's game object before it is unregistered.
    static constexpr uint32_t k_RemovalEvent = 570710635;

    // The queues by game-object id. Only the main thread inserts, erases and
    // reads the map; its inserts and erases hold Lock, which the sound thread
    // holds around its lookup and push. Queues are built in place in a
    // node-based map, so none moves or dies while a push runs.
    class TriggerQueueMap : public std::unordered_map<uint32_t, ConcurrentQueue<EmitterTrigger>>
    {
    public:
        std::mutex Lock;
    };

    SSoundEmitter() = default;
    ~SSoundEmitter() override = default;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CSoundEmitter>& emitter,
                    Handle<const CTransform>& transform, Handle<CMidiController>& midi) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CSoundEmitter>& emitter,
                      Handle<const CTransform>& transform, Handle<CMidiController>& midi) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // Sound thread: turns one notification into an EmitterTrigger and queues it
    // for the emitter of its game object; dropped when that emitter has gone.
    static void SoundEmitterCallback(unsigned long callbackType, const AudioCallbackInfo* info);

    // Game-object id of the next emitter entity; never reused by this system.
    uint32_t NextGameObjectId = 0;
    // Main thread only. An entity id that stands in two spaces names the game
    // object of one of them.
    std::unordered_map<UniqueId, uint32_t, UniqueIdHasher> GameObjectIds;
    // The cookie of every post points here.
    TriggerQueueMap TriggerQueues;

private:
    // The game object of each emitter entity by space and entity, which the
    // updates and removals go by: entity ids are unique within a space only.
    std::unordered_map<RenderableKey, uint32_t, RenderableKey::Hasher> i_GameObjects;

    void i_SendTransform(uint32_t gameObject, const CTransform& transform) const;
};
}
