/*
 * Lets a loop over a map see only the mapped values, by wrapping the map's iterator and handing
 * out the second half of each entry. Nothing is copied, so the map must outlive the view, and a
 * change to the map that invalidates its own iterators invalidates these too.
 */
#pragma once
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Vireo
{
// A view over the values of a map: iterating it yields the mapped values in the
// map's own order. It holds only the map's address.
template <class Map>
class MapValueAdapter
{
    using MapIterator = decltype(std::declval<Map&>().begin());

public:
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using reference = decltype((std::declval<MapIterator>()->second));
        using value_type = std::remove_cvref_t<reference>;
        using difference_type = std::ptrdiff_t;
        using pointer = std::remove_reference_t<reference>*;

        Iterator() = default;
        explicit Iterator(MapIterator position) : m_Position(position) {}
        // With a const Map the wrapped iterator is the const one, so the values come out const as
        // well.
        reference operator*() const { return m_Position->second; }
        pointer operator->() const { return &m_Position->second; }
        Iterator& operator++()
        {
            ++m_Position;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator copy = *this;
            ++m_Position;
            return copy;
        }
        bool operator==(const Iterator& other) const { return m_Position == other.m_Position; }

    private:
        // Value-initialised, so a default-made iterator holds no indeterminate position.
        MapIterator m_Position{};
    };

    explicit MapValueAdapter(Map& map) : m_Map(&map) {}
    Iterator begin() const { return Iterator(m_Map->begin()); }
    Iterator end() const { return Iterator(m_Map->end()); }
    std::size_t size() const { return m_Map->size(); }
    bool empty() const { return m_Map->empty(); }

private:
    Map* m_Map;
};
} // namespace Vireo
