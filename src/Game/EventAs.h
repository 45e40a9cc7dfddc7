#pragma once

#include "Core/Core_Event.h"
#include "Core/Core_TypeInfoHash.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// The record as a T when its class is T or derives from it, else null. Event
// numbers overlap (MIDI note numbers, bare developer events), so a reader that
// takes a number to mean a class reads the record through this, never by a cast.
template <class T>
const T* EventAs(const Event* record)
{
    if (record == nullptr)
        return nullptr;
    const Handle<Class> type = record->GetType();
    if (!type.IsValid())
        return nullptr;
    if (type->GetTypeHash() != TypeInfoHash<T>() && !type->i_IsDerivedFrom(TypeInfoHash<T>()))
        return nullptr;
    return static_cast<const T*>(record);
}

template <class T>
T* EventAs(Event* record)
{
    return const_cast<T*>(EventAs<T>(static_cast<const Event*>(record)));
}

// True for a record of the base class itself, such as a bare numbered event;
// a record of any derived class with the same number is not one.
inline bool IsPlainEvent(const Event* record)
{
    if (record == nullptr)
        return false;
    const Handle<Class> type = record->GetType();
    return type.IsValid() && type->GetTypeHash() == TypeInfoHash<Event>();
}
}
