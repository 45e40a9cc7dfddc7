#include "Core/Audio/Core_SSoundEmitter.h"

#include <utility>

#include "Audio/Audio.h"
#include "Core/Core_Registration.h"
#include "ZRV_Math/Rotation.h"

using Vireo::SSoundEmitter;

VIREO_REGISTER_TYPE(SSoundEmitter, "SSoundEmitter")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SSoundEmitter.cpp");
    // Notifications keep being drained while paused, so no stale burst arrives on resume.
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
}

namespace Vireo
{
namespace
{
// Kinds whose record carries the event id, and those that carry the playing id.
constexpr uint32_t k_EventIdKinds = 0x65;
constexpr uint32_t k_PlayingIdKinds = 0x7700;
// The sound engine numbers each game object as its registered id plus this.
constexpr uint32_t k_GameObjectOffset = 2;
constexpr uint32_t k_PostedKinds = act_EndOfEvent | act_EndOfPlaylistItem | act_Marker;
}

void SSoundEmitter::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                               Handle<CSoundEmitter>& emitter, Handle<const CTransform>& transform,
                               Handle<CMidiController>&)
{
    const uint32_t gameObject = NextGameObjectId;
    i_GameObjects[RenderableKey{space->GetId(), id}] = gameObject;
    GameObjectIds[id] = gameObject;
    Audio::RegisterGameObject(gameObject);
    // The transform system clears a new transform's flags when it enters its own
    // lists, so the first update would find it unchanged: place the object now.
    if (emitter.IsValid() && emitter->Type == Positional && transform.IsValid())
        i_SendTransform(gameObject, *transform);
    {
        std::lock_guard<std::mutex> lock(TriggerQueues.Lock);
        TriggerQueues.try_emplace(gameObject);
    }
    ++NextGameObjectId;
}

void SSoundEmitter::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                 Handle<CSoundEmitter>& emitter, Handle<const CTransform>&, Handle<CMidiController>&)
{
    const auto found = i_GameObjects.find(RenderableKey{space->GetId(), id});
    if (found == i_GameObjects.end())
        return;
    const uint32_t gameObject = found->second;
    // An emitter removed before its entity can no longer be asked: the flag's default holds.
    if (!emitter.IsValid() || emitter->PostRemovalEvent)
        Audio::PostEvent(k_RemovalEvent, gameObject, 0, nullptr, nullptr);
    Audio::UnregisterGameObject(gameObject);
    {
        std::lock_guard<std::mutex> lock(TriggerQueues.Lock);
        TriggerQueues.erase(gameObject);
    }
    i_GameObjects.erase(found);
    const auto named = GameObjectIds.find(id);
    if (named == GameObjectIds.end() || named->second != gameObject)
        return;
    GameObjectIds.erase(named);
    // An entity of that id in another space keeps its own game object.
    for (const auto& other : i_GameObjects)
    {
        if (other.first.Entity == id)
        {
            GameObjectIds[id] = other.second;
            break;
        }
    }
}

void SSoundEmitter::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    const UniqueId spaceId = space->GetId();
    for (const auto entry : tuples)
    {
        const Handle<CSoundEmitter>& emitterHandle = entry.Get<0>();
        if (!emitterHandle.IsValid())
            continue;
        // Entries are made only when an entity enters the tuple: a tuple without
        // one must not take another emitter's game object or queue.
        const auto gameObjectEntry = i_GameObjects.find(RenderableKey{spaceId, entry.GetId()});
        if (gameObjectEntry == i_GameObjects.end())
            continue;
        const uint32_t gameObject = gameObjectEntry->second;
        const auto queue = TriggerQueues.find(gameObject);
        if (queue == TriggerQueues.end())
            continue;

        CSoundEmitter& emitter = *emitterHandle;
        uint32_t eventId = emitter.PopEvent();
        emitter.PushTriggers(queue->second);

        uint32_t flags = 0;
        const Handle<CMidiController>& midi = entry.Get<2>();
        if (midi.IsValid())
        {
            for (const EmitterTrigger& trigger : emitter.GetTriggers())
            {
                if (trigger.CallbackType & act_Midi)
                    midi->AddEvent(trigger.Midi);
            }
            flags = act_Midi;
        }

        // An id 0 ends this frame's posts; the ids behind it wait for the next frame.
        if (eventId != 0)
        {
            flags |= k_PostedKinds;
            do
            {
                Audio::PostEvent(eventId, gameObject, flags, &SoundEmitterCallback, &TriggerQueues);
                eventId = emitter.PopEvent();
            } while (eventId != 0);
        }

        const Handle<const CTransform>& transform = entry.Get<1>();
        if (emitter.Type == Positional && transform.IsValid())
        {
            // A parent may have moved without touching this transform's flags.
            const bool moved = (transform->GetDirtyFlags() & (CTransform::df_Position | CTransform::df_Rotation)) != 0;
            if (moved || transform->GetParent().IsValid())
                i_SendTransform(gameObject, *transform);
        }
    }
}

void SSoundEmitter::i_SendTransform(uint32_t gameObject, const CTransform& transform) const
{
    const ZRV_Math::Vector3 position = transform.GetWorldPosition();
    const ZRV_Math::Vector3 angles = ZRV_Math::ToEuler(transform.GetWorldRotation());
    Audio::SetGameObjectTransform(gameObject, position.x, position.y, position.z, angles.x, angles.y, angles.z);
}

void SSoundEmitter::SoundEmitterCallback(unsigned long callbackType, const AudioCallbackInfo* info)
{
    if (info == nullptr || info->Cookie == nullptr)
        return;
    const uint32_t kind = static_cast<uint32_t>(callbackType);
    EmitterTrigger trigger;
    if (kind & k_EventIdKinds)
        trigger.Id = info->EventId;
    else if (kind & k_PlayingIdKinds)
        trigger.Id = info->PlayingId;
    if ((kind & act_Marker) && info->Label != nullptr)
        trigger.Text = info->Label;
    if (kind & act_Midi)
    {
        const AudioMidiMessage& message = info->Midi;
        trigger.Midi.SetChannel(message.Channel);
        switch (message.Type)
        {
            case 0xB0:
                trigger.Midi.SetAutomation(message.Param1, message.Param2);
                break;
            case 0x90:
                trigger.Midi.SetNote(message.Param1, message.Param2, message.Param2 > 0);
                break;
            // Key pressure is kept as a note off carrying the pressure.
            case 0x80:
            case 0xA0:
                trigger.Midi.SetNote(message.Param1, message.Param2, false);
                break;
            default:
                break;
        }
    }
    trigger.CallbackType = kind;

    TriggerQueueMap& map = *static_cast<TriggerQueueMap*>(info->Cookie);
    const uint32_t key = info->GameObject - k_GameObjectOffset;
    std::lock_guard<std::mutex> lock(map.Lock);
    const auto queue = map.find(key);
    if (queue != map.end())
        queue->second.Push(std::move(trigger));
}

Handle<Class> SSoundEmitter::GetType() const
{
    return GetStaticType<SSoundEmitter>();
}
}
