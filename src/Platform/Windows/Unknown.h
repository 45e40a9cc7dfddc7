#pragma once

// Interface ids and the reference-counted interface root. Ids are derived
// from the interface's name, so every library computes the same value.

#include "Windows/Types.h"

struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

namespace Vireo::Windows
{
// 128 bits from two FNV-1a passes with different offsets.
constexpr IID MakeInterfaceId(const char* name)
{
    uint64_t a = 0xcbf29ce484222325ull;
    uint64_t b = 0x84222325cbf29ce4ull;
    for (const char* p = name; *p; ++p)
    {
        a = (a ^ static_cast<uint8_t>(*p)) * 0x100000001b3ull;
        b = (b ^ static_cast<uint8_t>(*p)) * 0x100000001b3ull;
    }
    IID id;
    id.Data1 = static_cast<uint32_t>(a >> 32);
    id.Data2 = static_cast<uint16_t>(a >> 16);
    id.Data3 = static_cast<uint16_t>(a);
    for (int i = 0; i < 8; ++i)
        id.Data4[i] = static_cast<uint8_t>(b >> (8 * i));
    return id;
}

// Specialised for every interface by VIREO_INTERFACE_ID.
template <class T>
struct InterfaceId;
}

// Gives interface T its id; use at global scope after declaring T.
#define VIREO_INTERFACE_ID(T)                                                   \
    template <>                                                                 \
    struct Vireo::Windows::InterfaceId<T>                                       \
    {                                                                           \
        static constexpr IID value = ::Vireo::Windows::MakeInterfaceId(#T);    \
    }

#ifndef __uuidof
#define __uuidof(T) (::Vireo::Windows::InterfaceId<T>::value)
#endif

struct IUnknown
{
    // Fills `object` with an added reference when this object offers `iid`,
    // else sets it to null and returns E_NOINTERFACE.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    // Returns the new reference count.
    virtual ULONG AddRef() = 0;
    // Returns the new reference count; the object is destroyed at 0.
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
VIREO_INTERFACE_ID(IUnknown);
