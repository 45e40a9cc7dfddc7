#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Core_Event.h"
#include "Core/Core_EventBuffer.h"
#include "Core/Core_EventFilter.h"
#include "Core/Core_EventQueueInstance.h"

namespace Vireo
{
// One delayed record, sent again as a plain Event when its due time comes.
struct DelayData
{
    // The delay it was scheduled with (s).
    double Delay = 0.0;
    // The target space of a dispatched record.
    std::string SpaceName;
    // The record, at offset 0.
    EventBuffer Buffer;
};

// Visits one space name; context is the walker's caller's.
using SpaceNameVisitor = void (*)(const std::string& spaceName, void* context);
// Calls visit with the name of every space Core holds, in its table's order.
using SpaceNameWalker = void (*)(SpaceNameVisitor visit, void* context);

// Carries event records from their senders to the systems and triggers of a
// space. Senders fill _write during a frame and readers walk _read; at the end
// of the frame the two trade places, so a record sent in frame N is read in
// frame N+1, whatever the order in which systems run. Main thread only; no
// operation may be used outside Initialize .. Uninitialize.
class EventDispatcher
{
public:
    // Makes both queues and the delay tables; the last step of Core's start.
    static void Initialize();
    // Destroys the queues with their records, and the delay tables.
    static void Uninitialize();
    // The last step of a frame: advances the clock by the frame time, sends
    // the delayed records that are due, swaps the queues and empties the new
    // write queue (destroying its records).
    static void Update();

    // The read queue's records for spaceName whose Channels share a bit with
    // mask. Used within the frame in which it was made.
    static EventFilter GetEvents(const std::string& spaceName, unsigned mask);

    // Listed once for every space Core holds now (spaces that share a name
    // find it once per such space in their list); read next frame.
    template <typename T>
    static void Broadcast(const T& record)
    {
        i_broadcast(_write, _write->Buffer.Emplace(record));
    }

    // To the spaces named spaceName (any name: no space need have it); read next frame.
    template <typename T>
    static void Dispatch(const std::string& spaceName, const T& record)
    {
        i_dispatch(_write, spaceName, _write->Buffer.Emplace(record));
    }

    // Listed like Broadcast, but readable later in this same frame.
    template <typename T>
    static void BroadcastImmediate(const T& record)
    {
        i_broadcast(_read, _read->Buffer.Emplace(record));
    }

    // Once delay seconds of frame time have passed (counted by Update), sends
    // a plain Event with record's Id and Channels to spaceName, or to every
    // space; it is read in the frame after that Update. The payload is not sent.
    static void DispatchDelayed(const std::string& spaceName, const Event& record, double delay);
    static void BroadcastDelayed(const Event& record, double delay);

    // Destroys and unlists every queued record whose type's code lives in the
    // shared library that holds addressInModule. The host calls it before it
    // unloads the game module, whose record destructors go with it.
    static void ReleaseModuleRecords(const void* addressInModule);

    // The sum of the frame times passed to Update (s); never reset.
    static double GetClock();

    // Where broadcasts find the names of the current spaces. Core installs its
    // own walk; with none (the default), a broadcast reaches no space.
    static void SetSpaceNameWalker(SpaceNameWalker walker);

    // Used by the sending templates, which every sending module compiles.
    static void i_dispatch(EventQueueInstance* queue, const std::string& spaceName, unsigned offset);
    static void i_broadcast(EventQueueInstance* queue, unsigned offset);

    static EventQueueInstance* _read;
    static EventQueueInstance* _write;

private:
    using DelayTable = std::unordered_map<double, std::vector<DelayData>>;

    static void i_sendDelayed(DelayTable& table, bool broadcast);
    static void i_addDelayed(DelayTable& table, const std::string& spaceName, const Event& record, double delay);

    static EventQueueInstance* _first;
    static EventQueueInstance* _second;
    static double _clock;
    static DelayTable* _dispatchDelays;
    static DelayTable* _broadcastDelays;
    static SpaceNameWalker _spaceNames;
};
}
