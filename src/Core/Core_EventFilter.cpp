/*
 * Walks a list of buffer offsets and yields the records whose Channels overlap a mask. Both
 * begin() and operator++ go through i_Seek, so they land on a match or stop at the list's length.
 */
#include "Core/Core_EventFilter.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventBuffer.h"

namespace Vireo
{
unsigned EventFilter::i_Seek(unsigned position, unsigned mask) const
{
    const std::vector<unsigned>& list = *i_List;
    // The size is read on every step: a record may be listed while a reader walks.
    while (position < list.size())
    {
        // The offset is resolved through the buffer at each step, so no record address is kept
        // between steps.
        const auto* record = reinterpret_cast<const Event*>((*i_Buffer)[list[position]]);
        if ((record->Channels & mask) != 0)
            break;
        ++position;
    }
    return position;
}

EventFilter::iterator EventFilter::begin() const
{
    return iterator(i_Seek(0, i_Mask), this, i_Mask, false);
}

EventFilter::iterator EventFilter::end() const
{
    return iterator(static_cast<unsigned>(i_List->size()), this, i_Mask, true);
}

bool EventFilter::iterator::i_IsAtEnd() const
{
    return i_IsEnd || i_Position >= i_Filter->i_List->size();
}

bool EventFilter::iterator::operator==(const iterator& other) const
{
    if (i_Filter != other.i_Filter || i_Mask != other.i_Mask)
        return false;
    // An end iterator taken at length 3 still stores 3 after the list grows to 5, so both sides
    // are tested against the live length instead.
    if (i_IsEnd || other.i_IsEnd)
        return i_IsAtEnd() && other.i_IsAtEnd();
    return i_Position == other.i_Position;
}

Event* EventFilter::iterator::operator*() const
{
    // Nothing checks the position here: it must be below the list's length.
    const unsigned offset = (*i_Filter->i_List)[i_Position];
    return reinterpret_cast<Event*>((*i_Filter->i_Buffer)[offset]);
}

EventFilter::iterator& EventFilter::iterator::operator++()
{
    i_Position = i_Filter->i_Seek(i_Position + 1, i_Mask);
    return *this;
}

EventFilter::iterator EventFilter::iterator::operator++(int)
{
    iterator before = *this;
    ++*this;
    return before;
}
}
