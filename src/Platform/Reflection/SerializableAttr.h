#pragma once
#include "Reflection/Attribute.h"

namespace Vireo
{
// On a property or collection: false keeps it out of saved objects (it stays
// readable and writable by name).
class SerializableAttr : public IAttribute<SerializableAttr, 0x78, true, false>
{
public:
    explicit SerializableAttr(bool serializable) : m_Serializable(serializable) {}
    bool IsSerializable() const { return m_Serializable; }

private:
    bool m_Serializable;
};
} // namespace Vireo
