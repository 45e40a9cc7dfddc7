#pragma once
#include "Core/Core_VariantCast.h"
#include "Reflection/Attribute.h"
#include "Reflection/RefVariant.h"

namespace Vireo
{
// On a registered handle type Handle<T>: names T's class and turns a variant
// holding such a handle into a reference to the object it points at.
class HandleAttr : public IAttribute<HandleAttr, 0x3EFF, true, false>
{
public:
    explicit HandleAttr(Handle<Class> pointee) : m_Pointee(std::move(pointee)) {}

    const Handle<Class>& GetPointeeClass() const { return m_Pointee; }
    // A reference to the handled object; empty when the handle is empty or removed.
    virtual RefVariant Dereference(const Variant& handle) const = 0;

private:
    Handle<Class> m_Pointee;
};

#pragma GCC visibility push(hidden)
template <class T>
class HandleAttrTemplated : public HandleAttr
{
public:
    explicit HandleAttrTemplated(Handle<Class> pointee) : HandleAttr(std::move(pointee)) {}

    RefVariant Dereference(const Variant& handle) const override
    {
        auto* held = VariantCast<Handle<T>>(handle);
        if (held == nullptr || !held->IsValid() || held->Get() == nullptr)
            return {};
        return RefVariant(**held);
    }
};
#pragma GCC visibility pop
} // namespace Vireo
