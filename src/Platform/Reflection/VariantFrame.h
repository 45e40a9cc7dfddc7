#pragma once
#include "Reflection/RefVariant.h"
#include "Reflection/ValVariant.h"

namespace Vireo
{
// One argument of a call: a reference to a value, or a value of its own.
class VariantFrame
{
public:
    explicit VariantFrame(const RefVariant& reference) : m_Reference(reference) {}
    explicit VariantFrame(ValVariant&& value) : m_Value(std::move(value)), m_ByValue(true) {}

    const Variant& GetVariant() const
    {
        if (m_ByValue)
            return m_Value;
        return m_Reference;
    }

    // The frame's own value, for a caller that refills a reused list in place.
    ValVariant& i_Value()
    {
        if (!m_ByValue)
        {
            m_Reference = RefVariant();
            m_ByValue = true;
        }
        return m_Value;
    }
    // Drops the value or reference (and its type), keeping the frame for the next call.
    void i_Release()
    {
        m_Value.i_Release();
        if (!m_ByValue)
            m_Reference = RefVariant();
    }

private:
    RefVariant m_Reference;
    ValVariant m_Value;
    bool m_ByValue = false;
};
} // namespace Vireo
