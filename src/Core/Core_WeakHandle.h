#pragma once
#include "Core/Core_Handle.h"

namespace Vireo
{
// A holder that counts a reference but no use: it never keeps the object alive
// and never runs the deleter, but keeps the block so it can tell the object is gone.
template <class T>
class WeakHandle
{
public:
    WeakHandle() noexcept = default;
    WeakHandle(const Handle<T>& handle) noexcept : m_Block(handle.m_Block), m_Object(handle.m_Object) { i_Count(); }
    WeakHandle(const WeakHandle& other) noexcept : m_Block(other.m_Block), m_Object(other.m_Object) { i_Count(); }
    WeakHandle(WeakHandle&& other) noexcept : m_Block(other.m_Block), m_Object(other.m_Object)
    {
        other.m_Block = nullptr;
        other.m_Object = nullptr;
    }
    ~WeakHandle() { Reset(); }

    WeakHandle& operator=(WeakHandle other) noexcept
    {
        std::swap(m_Block, other.m_Block);
        std::swap(m_Object, other.m_Object);
        return *this;
    }

    // True while the object lives: a strong holder remains and no owner removed it.
    bool IsValid() const noexcept { return m_Block != nullptr && !m_Block->Removed && m_Block->Uses > 0; }

    // A strong handle to the object, or an empty one when it is gone.
    Handle<T> Lock() const noexcept
    {
        Handle<T> result;
        if (IsValid())
            result.i_Adopt(m_Block, m_Object);
        return result;
    }

    void Reset() noexcept
    {
        if (m_Block != nullptr)
            Detail::ReleaseReference(m_Block);
        m_Block = nullptr;
        m_Object = nullptr;
    }

private:
    void i_Count() noexcept
    {
        if (m_Block != nullptr)
            ++m_Block->References;
    }

    Detail::HandleBlock* m_Block = nullptr;
    T* m_Object = nullptr;
};
} // namespace Vireo
