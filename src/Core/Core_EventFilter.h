#pragma once

#include <vector>

namespace Vireo
{
class Event;
class EventBuffer;

// The records of one space's list whose Channels share a bit with a mask.
// Iterators refer to their filter by address: the filter must outlive them
// (a range-for over a temporary keeps it alive). Records listed during a walk
// are met by it, and a walk never reads past the list.
class EventFilter
{
public:
    class iterator
    {
    public:
        iterator(const iterator& other) = default;
        iterator& operator=(const iterator& other) = default;

        // Two iterators of one filter and mask are equal at the same position;
        // the end iterator equals every iterator that reached the list's length.
        bool operator==(const iterator& other) const;
        bool operator!=(const iterator& other) const { return !(*this == other); }
        // The record at the position, read from the buffer's current storage.
        Event* operator*() const;
        // Moves to the next matching record, or to the list's length.
        iterator& operator++();
        iterator operator++(int);

    private:
        friend class EventFilter;
        iterator(unsigned position, const EventFilter* filter, unsigned mask, bool isEnd)
            : i_Position(position), i_Filter(filter), i_Mask(mask), i_IsEnd(isEnd)
        {
        }
        bool i_IsAtEnd() const;

        unsigned i_Position;
        const EventFilter* i_Filter;
        unsigned i_Mask;
        // The end iterator follows the list's live length.
        bool i_IsEnd;
    };

    EventFilter(std::vector<unsigned>* list, EventBuffer* buffer, unsigned mask)
        : i_List(list), i_Buffer(buffer), i_Mask(mask)
    {
    }
    EventFilter(const EventFilter& other) = default;
    EventFilter& operator=(const EventFilter& other) = default;

    iterator begin() const;
    iterator end() const;

private:
    // The first matching position from position on, or the list's length.
    unsigned i_Seek(unsigned position, unsigned mask) const;

    std::vector<unsigned>* i_List;
    EventBuffer* i_Buffer;
    unsigned i_Mask;
};
}
