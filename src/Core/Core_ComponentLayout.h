#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Core_Handle.h"
#include "Reflection/Class.h"

namespace Vireo
{
class Component;

// The classes of an entity's components in list order. Entities whose lists
// hold the same classes share one layout, so what depends on the classes alone
// (which component a lookup by class or by family finds, which component fills
// a tuple parameter) is worked out once per layout instead of once per entity.
// A layout belongs to one class generation: any change to a class's shape
// makes it stale. Layouts are never freed, so a pointer to one names it for
// good. Main thread only, like the entities.
class ComponentLayout
{
public:
    static constexpr int k_None = -1;

    // The layout without components, of the current generation.
    static const ComponentLayout* Empty();
    // The layout of a component list as it stands; a handle that is no longer
    // valid counts as a component of no class.
    static const ComponentLayout* Of(const std::vector<Handle<Component>>& components);

    // False once classes changed after the layout was made; its answers are then void.
    bool IsCurrent() const { return i_Generation == Class::i_GetShapeGeneration(); }
    // This layout with one more component at the end; type null for one of no class.
    const ComponentLayout* Appended(const Class* type) const;

    std::size_t Size() const { return i_Classes.size(); }
    // Position of the first class that is wanted or derives from it (Entity::GetComponent's rule).
    int FirstAssignableTo(const Class& wanted) const;
    // Position of the first class sharing a class other than Component with wanted
    // (Entity::GetCommonComponent's rule).
    int FirstCommonWith(const Class& wanted) const;

private:
    ComponentLayout(std::uint32_t generation, std::vector<const Class*> classes)
        : i_Generation(generation), i_Classes(std::move(classes))
    {
    }
    static const ComponentLayout* i_Intern(std::uint32_t generation, std::vector<const Class*>&& classes);

    std::uint32_t i_Generation;
    std::vector<const Class*> i_Classes;
    // Answers kept per asked class; few distinct classes are asked of one layout.
    mutable std::vector<std::pair<const Class*, const ComponentLayout*>> i_Appended;
    mutable std::vector<std::pair<const Class*, int>> i_Assignable;
    mutable std::vector<std::pair<const Class*, int>> i_Common;
};

// Per tuple type: which component position fills each of its N parameters for
// a layout (k_None when absent), and whether every required one is there.
template <std::size_t N>
class TupleFetchPlan
{
public:
    struct Plan
    {
        bool Matches = false;
        std::array<int, N> Positions{};
    };

    // The plan for layout, made by resolve(layout, plan) when not kept.
    template <typename Resolve>
    const Plan& For(const ComponentLayout& layout, Resolve&& resolve)
    {
        // Arrivals mostly come in runs of one layout.
        if (i_Slots[i_Last].Layout == &layout)
            return i_Slots[i_Last].Result;
        for (std::size_t index = 0; index < k_Slots; ++index)
        {
            if (i_Slots[index].Layout == &layout)
            {
                i_Last = index;
                return i_Slots[index].Result;
            }
        }
        i_Last = i_Next;
        Slot& slot = i_Slots[i_Next];
        i_Next = (i_Next + 1) % k_Slots;
        slot.Layout = nullptr;
        slot.Result = Plan();
        resolve(layout, slot.Result);
        slot.Layout = &layout;
        return slot.Result;
    }

private:
    static constexpr std::size_t k_Slots = 8;
    struct Slot
    {
        const ComponentLayout* Layout = nullptr;
        Plan Result;
    };
    std::array<Slot, k_Slots> i_Slots{};
    std::size_t i_Next = 0;
    std::size_t i_Last = 0;
};
}
