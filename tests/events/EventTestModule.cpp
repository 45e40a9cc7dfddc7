// A stand-in for the game module: it sends records of a type of its own.
#include <memory>
#include <string>

#include "Core/Core_EventDispatcher.h"

namespace
{
struct ModuleEvent : Vireo::Event
{
    std::string Text = "a text long enough to need storage of its own, outside the string";
    std::shared_ptr<int> Payload;
};
}

extern "C" void SendModuleRecords(const std::shared_ptr<int>& payload)
{
    ModuleEvent record;
    record.Id = 12;
    record.Channels = 1;
    record.Payload = payload;
    Vireo::EventDispatcher::Dispatch("A", record);
    Vireo::EventDispatcher::BroadcastImmediate(record);
}
