/*
 * Interns ordered lists of component classes, so that entities with equal lists share one layout
 * while a shape generation stays current. Of and Appended build a list and pass it to i_Intern,
 * which finds or makes the layout. Each layout remembers its lookup results per class, and the
 * indexes it returns are positions in the component list. Nothing here takes a lock, so calls must
 * not overlap.
 */
#include "Core/Core_ComponentLayout.h"

#include <map>

#include "Core/Core_Component.h"
#include "Core/Core_TypeInfoHash.h"

namespace Vireo
{
namespace
{
// True when candidate or one of its ancestors other than Component is wanted or a base of it.
bool IsCommonWith(const Class& wanted, const Class& candidate, std::uint32_t componentTypeId)
{
    if (wanted.IsAssignableTo(candidate))
        return true;
    for (const Handle<Class>& base : candidate.GetBaseClasses())
    {
        // Component is skipped because all components share it and would match each other. Two
        // classes derived from the same other base do match, through that base.
        if (base.IsValid() && base->GetTypeHash() != componentTypeId && IsCommonWith(wanted, *base, componentTypeId))
            return true;
    }
    return false;
}

struct LayoutTables
{
    std::uint32_t Generation = 0;
    // Shortcut to the layout of the empty list; null until asked for again after a generation
    // change.
    const ComponentLayout* Empty = nullptr;
    // The layouts of the current generation by their classes.
    std::map<std::vector<const Class*>, const ComponentLayout*> Current;
    // Every layout ever made: stale ones may still be named by entities and plans.
    std::vector<const ComponentLayout*> All;
};

// Never destroyed: entities of other libraries' statics may ask late.
LayoutTables& Tables()
{
    static LayoutTables* s_Tables = new LayoutTables();
    return *s_Tables;
}

// The answer kept for key in memo, or the one compute gives, kept.
template <typename Value, typename Compute>
Value Remembered(std::vector<std::pair<const Class*, Value>>& memo, const Class* key, Compute&& compute)
{
    for (const auto& entry : memo)
    {
        if (entry.first == key)
            return entry.second;
    }
    // A failed search is kept like any other answer, so it too runs once per class.
    const Value value = compute();
    memo.emplace_back(key, value);
    return value;
}
}

const ComponentLayout* ComponentLayout::i_Intern(std::uint32_t generation, std::vector<const Class*>&& classes)
{
    LayoutTables& tables = Tables();
    if (tables.Generation != generation)
    {
        // Only the lookup is emptied; All still holds the old layouts, so pointers to them stay
        // good.
        tables.Current.clear();
        tables.Empty = nullptr;
        tables.Generation = generation;
    }
    const auto found = tables.Current.find(classes);
    if (found != tables.Current.end())
        return found->second;
    // Making room first means the push_back below cannot fail and lose the new layout.
    tables.All.reserve(tables.All.size() + 1);
    const ComponentLayout* layout = new ComponentLayout(generation, classes);
    tables.All.push_back(layout);
    tables.Current.emplace(std::move(classes), layout);
    return layout;
}

const ComponentLayout* ComponentLayout::Empty()
{
    const std::uint32_t generation = Class::i_GetShapeGeneration();
    LayoutTables& tables = Tables();
    if (tables.Empty == nullptr || tables.Generation != generation)
    {
        const ComponentLayout* empty = i_Intern(generation, {});
        // Stored after the call, because i_Intern resets this field when the generation has
        // changed.
        tables.Empty = empty;
    }
    return tables.Empty;
}

const ComponentLayout* ComponentLayout::Of(const std::vector<Handle<Component>>& components)
{
    std::vector<const Class*> classes;
    classes.reserve(components.size());
    for (const Handle<Component>& component : components)
    {
        const Class* type = nullptr;
        if (component.IsValid())
        {
            const Handle<Class> found = component->GetType();
            if (found.IsValid())
                type = found.Get();
        }
        // An invalid component or type still adds a null entry, which keeps indexes in step: A,
        // invalid, B gives B index 2. The searches skip nulls.
        classes.push_back(type);
    }
    return i_Intern(Class::i_GetShapeGeneration(), std::move(classes));
}

// The successor is remembered per class, so adding the same class again from this layout neither
// builds nor searches a list.
const ComponentLayout* ComponentLayout::Appended(const Class* type) const
{
    return Remembered(i_Appended, type, [&] {
        std::vector<const Class*> classes;
        classes.reserve(i_Classes.size() + 1);
        classes = i_Classes;
        classes.push_back(type);
        return i_Intern(i_Generation, std::move(classes));
    });
}

int ComponentLayout::FirstAssignableTo(const Class& wanted) const
{
    return Remembered(i_Assignable, &wanted, [&] {
        for (std::size_t index = 0; index < i_Classes.size(); ++index)
        {
            if (i_Classes[index] != nullptr && i_Classes[index]->IsAssignableTo(wanted))
                return static_cast<int>(index);
        }
        return k_None;
    });
}

// Looser than FirstAssignableTo: if the list holds only B1, and B1 and the wanted B2 both derive
// from B, that one gives k_None and this one 0.
int ComponentLayout::FirstCommonWith(const Class& wanted) const
{
    return Remembered(i_Common, &wanted, [&] {
        const std::uint32_t componentTypeId = TypeInfoHash<Component>();
        for (std::size_t index = 0; index < i_Classes.size(); ++index)
        {
            if (i_Classes[index] != nullptr && IsCommonWith(wanted, *i_Classes[index], componentTypeId))
                return static_cast<int>(index);
        }
        return k_None;
    });
}
}
