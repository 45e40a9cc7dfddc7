#pragma once
#include "Core/Core_IAllocator.h"

#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Vireo
{
template <class T>
class Handle;
template <class T>
class WeakHandle;

namespace Detail
{
// Shared by every handle to one object, whatever class each handle views it as.
// The deleter is a plain function (no code of the creating module is needed to
// copy or drop it), called with the pointer the block was created with.
struct HandleBlock
{
    std::int32_t Uses = 0;
    std::int32_t References = 0;
    bool Removed = false;
    void* Object = nullptr;
    void (*Deleter)(void* object, void* context) = nullptr;
    void* Context = nullptr;
};

inline void RunDeleter(HandleBlock* block)
{
    if (block->Deleter == nullptr)
        throw std::bad_function_call();
    block->Deleter(block->Object, block->Context);
}

inline void FreeBlock(HandleBlock* block) noexcept
{
    block->~HandleBlock();
    New::Free(block);
}

// Drops one reference of a strong or weak holder.
inline void ReleaseReference(HandleBlock* block) noexcept
{
    if (--block->References == 0)
        FreeBlock(block);
}

inline void CallVoidDeleter(void* object, void* context)
{
    reinterpret_cast<void (*)(void*)>(context)(object);
}

template <class T>
void CallPlainDeleter(void* object, void* context)
{
    reinterpret_cast<void (*)(T*)>(context)(static_cast<T*>(object));
}

// A deleter with state (a capturing lambda, a functor) lives on the engine heap.
template <class T, class F>
struct CallableDeleter
{
    F Callable;
    static void Call(void* object, void* context)
    {
        auto* self = static_cast<CallableDeleter*>(context);
        F callable = std::move(self->Callable);
        New::Destroy(self);
        callable(static_cast<T*>(object));
    }
};
} // namespace Detail

// The engine's counted handle: {control block, object}. Valid while it has a
// block whose removed flag is clear. Counts are plain integers: main thread only.
template <class T>
class Handle
{
public:
    using ControlBlock = Detail::HandleBlock;
    using element_type = T;

    Handle() noexcept = default;
    Handle(std::nullptr_t) noexcept {}

    // Takes ownership of object; deleter destroys and frees it. The deleter gets
    // exactly this pointer, whatever class later copies view the object as.
    // A null deleter is an empty one: the last release throws bad_function_call.
    Handle(T* object, void (*deleter)(void*))
    {
        i_MakeBlock(object, deleter ? &Detail::CallVoidDeleter : nullptr, reinterpret_cast<void*>(deleter));
    }
    Handle(T* object, void (*deleter)(T*)) requires(!std::is_void_v<T>)
    {
        i_MakeBlock(object, deleter ? &Detail::CallPlainDeleter<T> : nullptr, reinterpret_cast<void*>(deleter));
    }
    // As above, with the control block taken from blockAllocator (any routed
    // allocator: the block is freed through its header).
    Handle(T* object, void (*deleter)(T*), New::IAllocator& blockAllocator) requires(!std::is_void_v<T>)
    {
        i_MakeBlock(object, deleter ? &Detail::CallPlainDeleter<T> : nullptr, reinterpret_cast<void*>(deleter),
                    blockAllocator);
    }
    Handle(T* object, std::nullptr_t) { i_MakeBlock(object, nullptr, nullptr); }
    template <class F>
    requires(std::is_invocable_v<F&, T*> && !std::is_convertible_v<F, void (*)(void*)> &&
             !std::is_convertible_v<F, void (*)(T*)>) Handle(T* object, F deleter)
    {
        using Holder = Detail::CallableDeleter<T, F>;
        Holder* holder = New::Construct<Holder>(New::EngineAllocator(), Holder{std::move(deleter)});
        try
        {
            i_MakeBlock(object, &Holder::Call, holder);
        }
        catch (...)
        {
            New::Destroy(holder);
            throw;
        }
    }

    Handle(const Handle& other) noexcept : m_Block(other.m_Block), m_Object(other.m_Object) { i_Count(); }
    Handle(Handle&& other) noexcept : m_Block(other.m_Block), m_Object(other.m_Object)
    {
        other.m_Block = nullptr;
        other.m_Object = nullptr;
    }

    // Converting copy to a base class; an object pointer of null gives an empty handle.
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Handle(const Handle<U>& other)
    noexcept
    {
        if (other.m_Object == nullptr)
            return;
        m_Block = other.m_Block;
        m_Object = other.m_Object;
        i_Count();
    }
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Handle(Handle<U>&& other)
    noexcept
    {
        if (other.m_Object == nullptr)
            return;
        m_Block = other.m_Block;
        m_Object = other.m_Object;
        other.m_Block = nullptr;
        other.m_Object = nullptr;
    }

    // The first handle of object: uses 1, references 1.
    template <class D>
    static Handle i_Create(T* object, D deleter)
    {
        return Handle(object, std::move(deleter));
    }

    ~Handle()
    {
        if (m_Block != nullptr)
            i_Release();
    }

    Handle& operator=(const Handle& other)
    {
        if (other.m_Block != nullptr)
        {
            ++other.m_Block->Uses;
            ++other.m_Block->References;
        }
        ControlBlock* oldBlock = m_Block;
        m_Block = other.m_Block;
        m_Object = other.m_Object;
        if (oldBlock != nullptr)
            i_ReleaseBlock(oldBlock);
        return *this;
    }
    Handle& operator=(Handle&& other)
    {
        if (this == &other)
            return *this;
        ControlBlock* oldBlock = m_Block;
        m_Block = other.m_Block;
        m_Object = other.m_Object;
        other.m_Block = nullptr;
        other.m_Object = nullptr;
        if (oldBlock != nullptr)
            i_ReleaseBlock(oldBlock);
        return *this;
    }
    Handle& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // A handle of class U sharing the block, or empty when the object is not a U.
    // A removed object is gone and cannot be asked its class: empty too.
    template <class U>
    Handle<U> DynamicCast() const noexcept
    {
        Handle<U> result;
        if (m_Object == nullptr || IsRemoved())
            return result;
        U* cast = dynamic_cast<U*>(m_Object);
        if (cast != nullptr)
            result.i_Adopt(m_Block, cast);
        return result;
    }
    // A handle of class U sharing the block, for a caller that knows the object's class.
    template <class U>
    Handle<U> StaticCast() const noexcept
    {
        Handle<U> result;
        if (m_Object != nullptr)
            result.i_Adopt(m_Block, static_cast<U*>(m_Object));
        return result;
    }

    // StaticCast where the downcast compiles; DynamicCast through a virtual base.
    template <class U>
    Handle<U> KnownCast() const noexcept
    {
        if constexpr (requires(T* base) { static_cast<U*>(base); })
            return StaticCast<U>();
        else
            return DynamicCast<U>();
    }

    bool IsValid() const noexcept { return m_Block != nullptr && !m_Block->Removed; }
    explicit operator bool() const noexcept { return IsValid(); }

    T* Get() const noexcept { return m_Object; }
    T* operator->() const noexcept { return m_Object; }
    template <class U = T>
    requires(!std::is_void_v<U>) U& operator*() const noexcept { return *m_Object; }

    // Releases this holder and leaves the handle empty.
    void Reset()
    {
        ControlBlock* oldBlock = m_Block;
        m_Block = nullptr;
        m_Object = nullptr;
        if (oldBlock != nullptr)
            i_ReleaseBlock(oldBlock);
    }

    ControlBlock* GetControlBlock() const noexcept { return m_Block; }
    std::int32_t GetUseCount() const noexcept { return m_Block ? m_Block->Uses : 0; }
    std::int32_t GetReferenceCount() const noexcept { return m_Block ? m_Block->References : 0; }
    bool IsRemoved() const noexcept { return m_Block != nullptr && m_Block->Removed; }

    // The owner's early destruction: runs the deleter now and marks the block
    // removed, so every other holder sees the object as gone. Counts are untouched.
    void i_Destroy()
    {
        if (m_Block == nullptr || m_Block->Removed)
            return;
        m_Block->Removed = true;
        Detail::RunDeleter(m_Block);
    }

    // Drops one strong hold: the deleter runs when the last use goes while the
    // block is not removed; the block is freed with its last reference.
    void i_Release()
    {
        ControlBlock* oldBlock = m_Block;
        m_Block = nullptr;
        m_Object = nullptr;
        i_ReleaseBlock(oldBlock);
    }

    // Shares block (counting one use) under the object pointer given.
    void i_Adopt(ControlBlock* block, T* object) noexcept
    {
        m_Block = block;
        m_Object = object;
        i_Count();
    }

private:
    template <class U>
    friend class Handle;
    friend class WeakHandle<T>;

    void i_MakeBlock(T* object, void (*deleter)(void*, void*), void* context,
                     New::IAllocator& blockAllocator = New::EngineAllocator())
    {
        void* memory = New::Allocate(blockAllocator, sizeof(ControlBlock));
        auto* block = ::new (memory) ControlBlock();
        block->Object = const_cast<void*>(static_cast<const volatile void*>(object));
        block->Deleter = deleter;
        block->Context = context;
        block->Uses = 1;
        block->References = 1;
        m_Block = block;
        m_Object = object;
    }

    void i_Count() noexcept
    {
        if (m_Block != nullptr)
        {
            ++m_Block->Uses;
            ++m_Block->References;
        }
    }

    static void i_ReleaseBlock(ControlBlock* block)
    {
        --block->Uses;
        if (!block->Removed && block->Uses == 0)
        {
            // Marked first so a deleter that reaches this block again cannot re-enter.
            block->Removed = true;
            try
            {
                Detail::RunDeleter(block);
            }
            catch (...)
            {
                Detail::ReleaseReference(block);
                throw;
            }
        }
        Detail::ReleaseReference(block);
    }

    ControlBlock* m_Block = nullptr;
    T* m_Object = nullptr;
};

// Two handles are equal when they hold the same object address.
template <class T, class U>
bool operator==(const Handle<T>& a, const Handle<U>& b) noexcept
{
    return a.Get() == b.Get();
}
template <class T>
bool operator==(const Handle<T>& a, std::nullptr_t) noexcept
{
    return a.Get() == nullptr;
}
} // namespace Vireo
