#pragma once

#include "Core/Core_Handle.h"

namespace Vireo
{
class Class;

// Base of every event record: the event number and the channel mask. A reader
// tells the record's type by Id; the catalogue of numbers is CoreEvents (the
// game module numbers its own from 12).
class Event
{
public:
    // Id and Channels are left for the sender.
    Event() {}
    Event(const Event& other) = default;
    Event& operator=(const Event& other) = default;
    // Records are destroyed through their registered type, which may be a base.
    virtual ~Event() = default;

    // The registered class of the most-derived record type.
    virtual Handle<Class> GetType() const;

    unsigned int Id;
    // Bit mask of the channels the record is sent on; 0 reaches no reader.
    unsigned int Channels;
};
}
