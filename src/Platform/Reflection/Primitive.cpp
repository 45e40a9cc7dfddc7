/*
 * Keeps the constructors and the single destructor of a type. Each accepted one is held twice, in
 * the type's own members for direct lookup and in the general field list, so clearing must release
 * both. Constructors are told apart by their argument types alone, and the default and copy
 * constructors are found by searching that list.
 */
#include "Reflection/Primitive.h"

#include "Reflection/Constructor.h"
#include "Reflection/Destructor.h"

namespace Vireo
{
Primitive::Primitive(std::uint32_t typeHash, const std::string& name)
    : Primitive(typeHash, name, tc_Primitive, ok_Primitive)
{
}

Primitive::Primitive(std::uint32_t typeHash, const std::string& name, unsigned category, unsigned ownerKind)
    : Type(typeHash, name, category, ownerKind)
{
}

Primitive::~Primitive() = default;

namespace
{
// Compares type records by address, in order: (int, float) differs from (float, int).
bool SameTypes(const TypeList& a, const TypeList& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Get() != b[i].Get())
            return false;
    return true;
}
} // namespace

bool Primitive::i_AddConstructor(const Handle<Constructor>& constructor)
{
    if (!constructor.IsValid())
        return false;
    for (const Handle<Constructor>& existing : m_Constructors)
        if (SameTypes(existing->GetArgumentTypes(), constructor->GetArgumentTypes()))
            return false;
    // Reached only after the duplicate check, so a refused constructor enters neither list.
    m_Constructors.push_back(constructor);
    i_AddField(constructor);
    return true;
}

Handle<Constructor> Primitive::GetDefaultConstructor() const
{
    for (const Handle<Constructor>& constructor : m_Constructors)
        if (constructor->IsDefault())
            return constructor;
    return {};
}

Handle<Constructor> Primitive::GetCopyConstructor() const
{
    for (const Handle<Constructor>& constructor : m_Constructors)
    {
        // An argument whose type handle is empty is skipped before its hash is read.
        const TypeList& arguments = constructor->GetArgumentTypes();
        if (arguments.size() == 1 && arguments[0].IsValid() && arguments[0]->GetTypeHash() == GetTypeHash())
            return constructor;
    }
    return {};
}

bool Primitive::i_SetDestructor(const Handle<Destructor>& destructor)
{
    if (m_Destructor.IsValid() || !destructor.IsValid())
        return false;
    m_Destructor = destructor;
    i_AddField(destructor);
    return true;
}

// Drops the handles to constructors and destructor after the base has cleared its own part; a
// destructor can then be set again.
void Primitive::i_Clear()
{
    Type::i_Clear();
    m_Constructors.clear();
    m_Destructor.Reset();
}

void Primitive::i_Handle_Constructor_Deleter(void* constructor)
{
    New::Destroy(static_cast<Constructor*>(constructor));
}

void Primitive::i_Handle_Destructor_Deleter(void* destructor) { New::Destroy(static_cast<Destructor*>(destructor)); }
} // namespace Vireo
