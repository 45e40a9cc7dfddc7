/*
 * Carries event records from one frame to the next through two queues that swap roles. Sending
 * builds a record in a queue's buffer and puts its offset in the lists of the target spaces;
 * GetEvents filters such a list from the read queue. Delayed events wait in tables keyed by due
 * time until Update sends them through the ordinary Dispatch or Broadcast. All state is static, so
 * Initialize must run before an event is sent or read.
 */
#include "Core/Core_EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "Core/Core_Core.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"

namespace Vireo
{
// _read and _write only point at the two queues; _first and _second keep hold of them for
// destruction, whichever way round they are.
EventQueueInstance* EventDispatcher::_read = nullptr;
EventQueueInstance* EventDispatcher::_write = nullptr;
EventQueueInstance* EventDispatcher::_first = nullptr;
EventQueueInstance* EventDispatcher::_second = nullptr;
double EventDispatcher::_clock = 0.0;
EventDispatcher::DelayTable* EventDispatcher::_dispatchDelays = nullptr;
EventDispatcher::DelayTable* EventDispatcher::_broadcastDelays = nullptr;
SpaceNameWalker EventDispatcher::_spaceNames = nullptr;

void EventDispatcher::Initialize()
{
    // A second start begins afresh rather than leaking the queues and their records.
    if (_first != nullptr)
        Uninitialize();
    New::IAllocator& allocator = Core::GetAllocator();
    _first = New::Construct<EventQueueInstance>(allocator);
    _second = New::Construct<EventQueueInstance>(allocator);
    _write = _first;
    _read = _second;
    _dispatchDelays = New::Construct<DelayTable>(allocator);
    _broadcastDelays = New::Construct<DelayTable>(allocator);
}

void EventDispatcher::Uninitialize()
{
    New::Destroy(_first);
    New::Destroy(_second);
    // Null pointers let Initialize recognise a fresh start and ReleaseModuleRecords return early.
    // The clock and the space-name walker keep their values.
    _first = _second = _read = _write = nullptr;
    New::Destroy(_dispatchDelays);
    New::Destroy(_broadcastDelays);
    _dispatchDelays = _broadcastDelays = nullptr;
}

void EventDispatcher::Update()
{
    // The order matters: the clock moves first so delays ending in this frame count as due, and
    // due records enter _write before the swap so they are readable next frame. Clearing before
    // the swap would destroy what was just sent.
    _clock += Frametime::GetDeltaTime();
    i_sendDelayed(*_dispatchDelays, false);
    i_sendDelayed(*_broadcastDelays, true);
    std::swap(_read, _write);
    _write->Clear();
}

EventFilter EventDispatcher::GetEvents(const std::string& spaceName, unsigned mask)
{
    // The filter is given addresses inside the read queue, which the next Update turns into the
    // write queue and clears.
    return EventFilter(&_read->GetList(spaceName), &_read->Buffer, mask);
}

void EventDispatcher::DispatchDelayed(const std::string& spaceName, const Event& record, double delay)
{
    i_addDelayed(*_dispatchDelays, spaceName, record, delay);
}

void EventDispatcher::BroadcastDelayed(const Event& record, double delay)
{
    // A broadcast has no target, and i_sendDelayed does not look at SpaceName for this table.
    i_addDelayed(*_broadcastDelays, std::string(), record, delay);
}

void EventDispatcher::ReleaseModuleRecords(const void* addressInModule)
{
    const void* module = Reflection::i_ModuleOf(addressInModule);
    if (module == nullptr || _first == nullptr)
        return;
    // Both queues can hold the module's records: those being read and those waiting for the next
    // frame. The delay tables need no pass, as they store plain Event copies built here.
    for (EventQueueInstance* queue : {_first, _second})
    {
        const std::vector<unsigned> released = queue->Buffer.DestroyModuleRecords(module);
        if (released.empty())
            continue;
        for (auto& [name, offsets] : queue->Lists)
        {
            // A broadcast puts one offset in several lists, so all lists are filtered. The binary
            // search relies on DestroyModuleRecords returning ascending offsets.
            std::erase_if(offsets, [&released](unsigned offset) {
                return std::binary_search(released.begin(), released.end(), offset);
            });
        }
    }
}

double EventDispatcher::GetClock()
{
    return _clock;
}

void EventDispatcher::SetSpaceNameWalker(SpaceNameWalker walker)
{
    _spaceNames = walker;
}

void EventDispatcher::i_dispatch(EventQueueInstance* queue, const std::string& spaceName, unsigned offset)
{
    queue->GetList(spaceName).push_back(offset);
}

void EventDispatcher::i_broadcast(EventQueueInstance* queue, unsigned offset)
{
    // The record is already in the buffer by now; unlisted, it stays there unread until the queue
    // is cleared.
    if (_spaceNames == nullptr)
        return;
    // The visitor is a plain function pointer, so its lambda cannot capture; queue and offset
    // travel through the context pointer instead.
    struct Listing
    {
        EventQueueInstance* Queue;
        unsigned Offset;
    } listing{queue, offset};
    _spaceNames(
        [](const std::string& spaceName, void* context) {
            auto* target = static_cast<Listing*>(context);
            // One listing per space: namesakes share a list, so it holds the record once per namesake.
            target->Queue->GetList(spaceName).push_back(target->Offset);
        },
        &listing);
}

void EventDispatcher::i_addDelayed(DelayTable& table, const std::string& spaceName, const Event& record,
                                   double delay)
{
    DelayData entry;
    entry.Delay = delay;
    entry.SpaceName = spaceName;
    // Event's constructor leaves both fields unset, so they are copied one by one. Being the first
    // record in an empty buffer, it lands at offset 0, where i_sendDelayed reads it.
    Event stored;
    stored.Id = record.Id;
    stored.Channels = record.Channels;
    entry.Buffer.Emplace(stored);
    // At clock 10.0 a delay of 0.5 is filed under 10.5. Entries with exactly the same due time
    // share a vector and are sent in the order they were added.
    table[_clock + delay].push_back(std::move(entry));
}

void EventDispatcher::i_sendDelayed(DelayTable& table, bool broadcast)
{
    // Sending lists into _write only, so the table can be walked in place.
    for (auto due = table.begin(); due != table.end();)
    {
        // A due time equal to the clock is sent, so a zero delay goes out at the next Update. The
        // table is unordered: different due times reached in one Update are not sent in time
        // order.
        if (due->first > _clock)
        {
            ++due;
            continue;
        }
        for (DelayData& delayed : due->second)
        {
            const auto* stored = reinterpret_cast<const Event*>(delayed.Buffer[0]);
            Event plain;
            plain.Id = stored->Id;
            plain.Channels = stored->Channels;
            if (broadcast)
                Broadcast(plain);
            else
                Dispatch(delayed.SpaceName, plain);
        }
        // Erasing destroys the stored entries, which is fine once copies are in _write, and yields
        // the next iterator.
        due = table.erase(due);
    }
}
}
