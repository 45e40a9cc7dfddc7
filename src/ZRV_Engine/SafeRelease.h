#pragma once

namespace ZRV_CORE
{
// Releases a COM-style object once and clears the pointer.
template <class T>
void SafeRelease(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
}
