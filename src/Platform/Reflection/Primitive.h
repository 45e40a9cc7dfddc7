#pragma once
#include "Reflection/Type.h"
#include "Reflection/ValueOps.h"

namespace Vireo
{
class Constructor;
class Destructor;

// A type with a size, constructors and a destructor: fundamental types,
// strings, and the base of classes and enums.
class Primitive : public Type
{
public:
    Primitive(std::uint32_t typeHash, const std::string& name);
    ~Primitive() override;

    std::size_t GetSize() const { return m_Size; }
    void i_SetSize(std::size_t size) { m_Size = size; }

    // Adds a constructor; false when one with the same argument types exists.
    bool i_AddConstructor(const Handle<Constructor>& constructor);
    const std::vector<Handle<Constructor>, New::StlAllocator<Handle<Constructor>>>& GetConstructors() const
    {
        return m_Constructors;
    }
    // The constructor taking no argument (its argument list is {void}); empty if none.
    Handle<Constructor> GetDefaultConstructor() const;
    // The constructor taking one argument of this type; empty if none.
    Handle<Constructor> GetCopyConstructor() const;
    bool IsConstructible() const { return GetDefaultConstructor().IsValid(); }

    const Handle<Destructor>& GetDestructor() const { return m_Destructor; }
    // Sets the destructor and adds it to the fields; false when there is one already.
    bool i_SetDestructor(const Handle<Destructor>& destructor);
    // Registers T's destructor (run in place, memory kept); false when there is one already.
    template <class T>
    bool AddDestructor();

    // True when this type is other or derives from it.
    virtual bool IsAssignableTo(const Type& other) const { return IsEqualTo(other); }

    // How by-value variants copy and destroy values of this type.
    const ValueOps* i_GetValueOps() const { return m_ValueOps; }
    void i_SetValueOps(const ValueOps* ops) { m_ValueOps = ops; }

    void i_Clear() override;

    static void i_Handle_Constructor_Deleter(void* constructor);
    static void i_Handle_Destructor_Deleter(void* destructor);

protected:
    Primitive(std::uint32_t typeHash, const std::string& name, unsigned category, unsigned ownerKind);

private:
    std::size_t m_Size = 0;
    const ValueOps* m_ValueOps = nullptr;
    std::vector<Handle<Constructor>, New::StlAllocator<Handle<Constructor>>> m_Constructors;
    Handle<Destructor> m_Destructor;
};
} // namespace Vireo
