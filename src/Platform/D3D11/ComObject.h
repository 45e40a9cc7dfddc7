/*
 * Gives COM-style objects an atomic reference count and interface lookup, and supplies a smart
 * pointer that holds one reference. Objects start with a count of one owned by their creator and
 * delete themselves when Release brings it to zero. Ref adds a reference when built from a raw
 * pointer, so a newly created object belongs in Adopt instead.
 */
#pragma once

// Reference counting and interface lookup shared by every object of the layer.

#include "Windows/Unknown.h"

#include <atomic>
#include <utility>

namespace Vireo::D3D11
{
// Implements IUnknown for `Interface` and the base interfaces listed after it.
template <class Interface, class... Bases>
class ComObject : public Interface
{
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == __uuidof(Interface) || iid == __uuidof(IUnknown))
        {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        // The fold stops at the first base whose id matches, and the cast yields the pointer for
        // that base. With no Bases it is simply false.
        const bool found = ((iid == __uuidof(Bases) ? (*object = static_cast<Bases*>(this), true) : false) || ...);
        if (!found)
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return m_References.fetch_add(1, std::memory_order_relaxed) + 1; }

    ULONG Release() override
    {
        // acq_rel makes the other threads' earlier writes to the object visible to the thread that
        // deletes it. The count is kept in a local because the members are gone after the delete.
        const ULONG left = m_References.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    ULONG References() const { return m_References.load(std::memory_order_relaxed); }

protected:
    ComObject() = default;
    ~ComObject() override = default;

private:
    std::atomic<ULONG> m_References{1};
};

// An owning pointer that holds one reference.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(T* object) : m_Object(object)
    {
        if (m_Object)
            m_Object->AddRef();
    }
    Ref(const Ref& other) : Ref(other.m_Object) {}
    Ref(Ref&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
    ~Ref() { Reset(); }

    Ref& operator=(const Ref& other)
    {
        Assign(other.m_Object);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        // Without this test, moving a Ref onto itself would release its object and leave it null.
        if (this != &other)
        {
            Reset();
            m_Object = std::exchange(other.m_Object, nullptr);
        }
        return *this;
    }

    // Takes over a reference the caller already owns.
    static Ref Adopt(T* object)
    {
        Ref ref;
        ref.m_Object = object;
        return ref;
    }

    void Assign(T* object)
    {
        if (object == m_Object)
            return;
        // The new object gains its reference before the old one loses its own, since releasing the
        // old object could otherwise destroy the new one if it held the last reference to it.
        if (object)
            object->AddRef();
        T* old = std::exchange(m_Object, object);
        if (old)
            old->Release();
    }

    void Reset()
    {
        // The member is cleared before Release, so code run by the object's destruction already
        // finds this Ref empty.
        if (T* old = std::exchange(m_Object, nullptr))
            old->Release();
    }

    // Hands the reference to an out-parameter.
    T* Detach() { return std::exchange(m_Object, nullptr); }

    // The pointer is borrowed: no reference is added, so it is valid only while some reference
    // remains.
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};
}
