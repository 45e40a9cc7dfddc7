#pragma once
#include "Reflection/RefVariant.h"

namespace Vireo
{
// The object a member field works on between Bind and the next Bind. One
// binding per field: main thread only, like the rest of the type store.
class Binder
{
public:
    void Bind(const Variant& object) { m_Binding = RefVariant(object); }
    void Unbind() { m_Binding = RefVariant(); }
    const RefVariant& GetBinding() const { return m_Binding; }

private:
    RefVariant m_Binding;
};
} // namespace Vireo
