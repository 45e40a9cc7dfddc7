#pragma once
#include "Core/Core_IAllocator.h"

namespace Vireo
{
// The engine core's static facade.
class Core
{
public:
    // Hands over the allocator the core's objects come from (spaces, systems,
    // entities, components, tables). Call once, before Initialize; Core does not
    // own it. Until then the malloc default is used.
    static void SetAllocator(New::IAllocator *allocator);
    // The allocator handed over, or the malloc default.
    static New::IAllocator &GetAllocator();
};
} // namespace Vireo
