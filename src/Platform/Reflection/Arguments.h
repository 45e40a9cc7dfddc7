#pragma once
#include "Reflection/VariantFrame.h"

#include <vector>

namespace Vireo
{
// The argument list of a constructor or function call, in parameter order.
class Arguments
{
public:
    Arguments() = default;
    explicit Arguments(const RefVariant& argument) { m_Frames.emplace_back(argument); }
    explicit Arguments(const ValVariant& argument) { m_Frames.emplace_back(ValVariant(argument)); }
    template <class... Vs>
    requires(sizeof...(Vs) > 1 && (std::is_base_of_v<Variant, Vs> && ...)) explicit Arguments(const Vs&... arguments)
    {
        m_Frames.reserve(sizeof...(Vs));
        (Add(arguments), ...);
    }

    // Appends a value (copied when it is a by-value variant, referred to otherwise).
    void Add(const Variant& argument);
    void Add(ValVariant&& argument) { m_Frames.emplace_back(std::move(argument)); }

    const VariantFrame& operator[](std::size_t index) const { return m_Frames[index]; }
    std::size_t Size() const { return m_Frames.size(); }
    // Drops every argument and keeps the storage, so a caller can reuse the list.
    void Clear() { m_Frames.clear(); }

    // For callers that make the same call again and again: count frames holding
    // values of their own, kept (with their storage) from one call to the next.
    void i_ResizeValues(std::size_t count)
    {
        if (m_Frames.size() == count)
            return;
        while (m_Frames.size() > count)
            m_Frames.pop_back();
        while (m_Frames.size() < count)
            m_Frames.emplace_back(ValVariant());
    }
    ValVariant& i_ValueAt(std::size_t index) { return m_Frames[index].i_Value(); }
    // Empties every frame, so the list holds no value (or handle) between calls.
    void i_ReleaseValues()
    {
        for (VariantFrame& frame : m_Frames)
            frame.i_Release();
    }
    bool Empty() const { return m_Frames.empty(); }

private:
    std::vector<VariantFrame, New::StlAllocator<VariantFrame>> m_Frames;
};
} // namespace Vireo
