#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Core_CoreObject.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Handle.h"
#include "Core/Core_RemovedEntities.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"
#include "Util/UniqueId.h"

namespace Vireo
{
class Space;

// Tuple parameter: the entity may lack C; the tuple then holds an empty handle.
template <typename C>
struct Optional
{
};

// First tuple parameter: the entity must carry every listed tag.
template <unsigned... Tags>
struct TupleTags
{
};

namespace Detail
{
template <typename P>
struct TupleParameter
{
    using HandleType = Handle<P>;
    using ComponentType = std::remove_const_t<P>;
    static constexpr bool k_Optional = false;
    static constexpr bool k_ReadOnly = std::is_const_v<P>;
};

template <typename C>
struct TupleParameter<Optional<C>>
{
    using HandleType = Handle<C>;
    using ComponentType = std::remove_const_t<C>;
    static constexpr bool k_Optional = true;
    static constexpr bool k_ReadOnly = std::is_const_v<C>;
};

template <typename P>
struct IsTupleTags : std::false_type
{
};

template <unsigned... Tags>
struct IsTupleTags<TupleTags<Tags...>> : std::true_type
{
};

template <typename T, typename... List>
constexpr std::size_t IndexOfHandle()
{
    constexpr bool matches[] = {std::is_same_v<typename TupleParameter<List>::ComponentType, std::remove_const_t<T>>...};
    for (std::size_t i = 0; i < sizeof...(List); ++i)
    {
        if (matches[i])
            return i;
    }
    return sizeof...(List);
}
}

// The entries of one tuple type in one space, in the order the entities joined:
// parallel arrays of entity handles, ids and one component handle per parameter.
template <typename... Params>
class TupleBucket
{
public:
    using HandleTuple = std::tuple<typename Detail::TupleParameter<Params>::HandleType...>;

    std::size_t Size() const { return entities.size(); }

    // Appends a live entity.
    void Append(const Handle<Entity>& entity, HandleTuple&& handles)
    {
        // An entity its own hook already deleted must still be checked for.
        if (entities.empty() && entity.IsValid() && !entity->IsRemoved())
            checkedAt = CoreObject::GetRemovalCount();
        if (i_IndexBuilt)
            i_Index.emplace(entity->GetId(), entities.size());
        ids.push_back(entity->GetId());
        entities.push_back(entity);
        objects.push_back(entity.Get());
        std::apply([&](auto&... h) { i_AppendEach(std::index_sequence_for<Params...>(), h...); }, handles);
    }

    // Calls leaving(index) for each entry whose entity is deleted, from the last
    // to the first, then drops those entries in one pass keeping the order of
    // the others. Returns how many left.
    template <typename F>
    std::size_t RemoveDeleted(F&& leaving)
    {
        // Taken first: a hook deleting more entities leaves the bucket unchecked.
        const std::uint64_t removals = CoreObject::GetRemovalCount();
        if (removals == checkedAt)
            return 0;
        i_Gone.assign(entities.size(), 0);
        std::size_t count = 0;
        std::size_t first = entities.size();
        for (std::size_t index = entities.size(); index-- > 0;)
        {
            if (!i_IsGoneSinceCheck(index))
                continue;
            leaving(index);
            i_Gone[index] = 1;
            first = index;
            ++count;
        }
        checkedAt = removals;
        if (count == 0)
            return 0;
        // Entries before the first gone one stay; each run of kept entries after
        // it moves down in one go, in every array alike.
        i_Runs.clear();
        for (std::size_t index = first; index < i_Gone.size();)
        {
            while (index < i_Gone.size() && i_Gone[index])
                ++index;
            const std::size_t begin = index;
            while (index < i_Gone.size() && !i_Gone[index])
                ++index;
            if (begin < index)
                i_Runs.emplace_back(begin, index);
        }
        const std::size_t kept = entities.size() - count;
        i_Compact(entities, first, kept);
        i_Compact(objects, first, kept);
        i_Compact(ids, first, kept);
        std::apply([&](auto&... list) { (i_Compact(list, first, kept), ...); }, components);
        // Positions moved: the id index is rebuilt by the next lookup, if any.
        i_IndexBuilt = false;
        i_Index.clear();
        return count;
    }

    // Skipped by every walk: the entity is gone or deleted this frame. Nothing
    // was removed since every entry was last checked: nothing to look up.
    bool IsGone(std::size_t index) const
    {
        return CoreObject::GetRemovalCount() != checkedAt && i_IsGoneSinceCheck(index);
    }

    std::vector<Handle<Entity>> entities;
    std::vector<UniqueId> ids;
    // The entities' id holders, found once: reading an id through the virtual
    // base on every walk would cost a table lookup per entity.
    std::vector<const CoreObject*> objects;
    std::tuple<std::vector<typename Detail::TupleParameter<Params>::HandleType>...> components;
    // The removal count at which every entry was last known alive.
    std::uint64_t checkedAt = 0;

    // A bucket of one entry whose handles are all empty: what an entry that
    // names no entity reads, so its handles can be tested like any other.
    static const TupleBucket& i_Missing()
    {
        static const TupleBucket s_Missing = [] {
            TupleBucket bucket;
            bucket.entities.emplace_back();
            bucket.ids.push_back(k_ObjectInvalid);
            bucket.objects.push_back(nullptr);
            std::apply([](auto&... list) { (list.emplace_back(), ...); }, bucket.components);
            return bucket;
        }();
        return s_Missing;
    }

    // The position of the entry with that id; false when absent.
    bool IndexOf(const UniqueId& id, std::size_t& outIndex) const
    {
        if (!i_IndexBuilt)
        {
            i_Index.clear();
            i_Index.reserve(ids.size());
            for (std::size_t index = 0; index < ids.size(); ++index)
                i_Index.emplace(ids[index], index);
            i_IndexBuilt = true;
        }
        const auto found = i_Index.find(id);
        if (found == i_Index.end())
            return false;
        outIndex = found->second;
        return true;
    }

private:
    bool i_IsGoneSinceCheck(std::size_t index) const
    {
        // Only recorded deletions since the check: the entity itself need not be read.
        if (RemovedEntities::Covers(checkedAt))
            return RemovedEntities::Contains(entities[index].GetControlBlock());
        return !entities[index].IsValid() || objects[index]->IsRemoved();
    }

    // Built on the first lookup after a removal: most tuples are only walked,
    // and keeping it current would cost a map update per arrival and removal.
    mutable std::unordered_map<UniqueId, std::size_t, UniqueIdHasher> i_Index;
    mutable bool i_IndexBuilt = false;
    // Scratch marks and kept runs of a removal pass, kept so that passes allocate nothing.
    std::vector<char> i_Gone;
    std::vector<std::pair<std::size_t, std::size_t>> i_Runs;

    template <typename T>
    void i_Compact(std::vector<T>& list, std::size_t first, std::size_t kept) const
    {
        std::size_t to = first;
        for (const auto& run : i_Runs)
        {
            std::move(list.begin() + static_cast<std::ptrdiff_t>(run.first),
                      list.begin() + static_cast<std::ptrdiff_t>(run.second),
                      list.begin() + static_cast<std::ptrdiff_t>(to));
            to += run.second - run.first;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    }

    template <std::size_t... I, typename... H>
    void i_AppendEach(std::index_sequence<I...>, H&... handles)
    {
        (std::get<I>(components).push_back(handles), ...);
    }
};

// One entry of a tuple: the entity, its id and its component handles.
template <typename... Params>
class TupleEntry
{
public:
    // Names no entity: empty handles and the invalid id.
    TupleEntry() : i_Bucket(&TupleBucket<Params...>::i_Missing()) {}
    TupleEntry(const TupleBucket<Params...>* bucket, std::size_t index) : i_Bucket(bucket), i_Index(index) {}

    // False for the entry Find returns when no entity of that id matches.
    bool IsValid() const { return i_Bucket != &TupleBucket<Params...>::i_Missing(); }
    const Handle<Entity>& GetEntity() const { return i_Bucket->entities[i_Index]; }
    const UniqueId& GetId() const { return i_Bucket->ids[i_Index]; }

    // The handle of parameter I, in declaration order (tags not counted).
    template <std::size_t I>
    const auto& Get() const
    {
        return std::get<I>(i_Bucket->components)[i_Index];
    }

    // The handle of the parameter naming component class C.
    template <typename C>
    const auto& Get() const
    {
        constexpr std::size_t index = Detail::IndexOfHandle<C, Params...>();
        static_assert(index < sizeof...(Params), "the tuple names no such component");
        return std::get<index>(i_Bucket->components)[i_Index];
    }

private:
    const TupleBucket<Params...>* i_Bucket;
    std::size_t i_Index = 0;
};

// A walk over one bucket that passes over entries whose entity is gone.
template <typename... Params>
class TupleRange
{
public:
    class iterator
    {
    public:
        iterator(const TupleBucket<Params...>* bucket, std::size_t index) : i_Bucket(bucket), i_Index(index)
        {
            i_Skip();
        }
        TupleEntry<Params...> operator*() const { return TupleEntry<Params...>(i_Bucket, i_Index); }
        iterator& operator++()
        {
            ++i_Index;
            i_Skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return i_Index == other.i_Index; }
        bool operator!=(const iterator& other) const { return i_Index != other.i_Index; }

    private:
        void i_Skip()
        {
            while (i_Bucket != nullptr && i_Index < i_Bucket->Size() && i_Bucket->IsGone(i_Index))
                ++i_Index;
        }

        const TupleBucket<Params...>* i_Bucket;
        std::size_t i_Index;
    };

    explicit TupleRange(const TupleBucket<Params...>* bucket) : i_Bucket(bucket) {}

    iterator begin() const { return iterator(i_Bucket, 0); }
    iterator end() const { return iterator(nullptr, i_Bucket != nullptr ? i_Bucket->Size() : 0); }
    // Entries stored, including those a walk passes over.
    std::size_t Size() const { return i_Bucket != nullptr ? i_Bucket->Size() : 0; }
    // The stored entry at index (below Size), also one whose entity was deleted this frame.
    TupleEntry<Params...> At(std::size_t index) const { return TupleEntry<Params...>(i_Bucket, index); }

private:
    const TupleBucket<Params...>* i_Bucket;
};

// The hooks of one tuple type; the parameters are the components only.
template <typename... Params>
class EntityComponentTupleBase
{
public:
    using Bucket = TupleBucket<Params...>;
    using Range = TupleRange<Params...>;
    using Entry = TupleEntry<Params...>;

    virtual ~EntityComponentTupleBase() = default;
    // An entity enters the tuple; runs before the entry is stored.
    virtual void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                            typename Detail::TupleParameter<Params>::HandleType&... components)
    {
        (void)space, (void)id, (void)tags;
        ((void)components, ...);
    }
    // A deleted entity leaves the tuple; runs while the entry is still stored.
    virtual void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                              typename Detail::TupleParameter<Params>::HandleType&... components)
    {
        (void)space, (void)id, (void)tags;
        ((void)components, ...);
    }

    // The entry of the entity with that id in the space being updated; invalid when absent.
    Entry Find(const UniqueId& id) const
    {
        if (i_Current == nullptr)
            return Entry();
        std::size_t index = 0;
        if (!i_Current->IndexOf(id, index))
            return Entry();
        return Entry(i_Current, index);
    }

    // Set by the owning system around each per-space call.
    void i_SetCurrent(const Bucket* bucket) { i_Current = bucket; }

private:
    const Bucket* i_Current = nullptr;
};

// The required tags of a tuple and its component parameters.
template <typename Tags, typename... Params>
class EntityComponentTupleIntermediate;

template <unsigned... Tags, typename... Params>
class EntityComponentTupleIntermediate<TupleTags<Tags...>, Params...> : public EntityComponentTupleBase<Params...>
{
public:
    using Base = EntityComponentTupleBase<Params...>;
    using HandleTuple = typename Base::Bucket::HandleTuple;

    static bool i_HasTags(const EntityTags& tags) { return (tags.HasTag(Tags) && ...); }

    // Fetches the components in parameter order; false when a required one is
    // missing (nothing is fetched then). Which component fills each parameter
    // is worked out once per component layout of the arriving entities.
    static bool i_Fetch(const Entity& entity, HandleTuple& out)
    {
        static Plans s_Plans;
        const typename Plans::Plan& plan = s_Plans.For(entity.i_GetLayout(), &i_Resolve);
        if (!plan.Matches)
            return false;
        return i_FetchEach<0, Params...>(entity, plan, out);
    }

    // Adds {type id -> read-only} for each component parameter.
    static void i_CollectComponentTypes(std::unordered_map<std::uint32_t, bool>& types)
    {
        (i_Collect<Params>(types), ...);
    }

private:
    using Plans = TupleFetchPlan<sizeof...(Params)>;

    static void i_Resolve(const ComponentLayout& layout, typename Plans::Plan& plan)
    {
        plan.Matches = true;
        i_ResolveEach<0, Params...>(layout, plan);
    }

    template <std::size_t I>
    static void i_ResolveEach(const ComponentLayout&, typename Plans::Plan&)
    {
    }

    template <std::size_t I, typename P, typename... Rest>
    static void i_ResolveEach(const ComponentLayout& layout, typename Plans::Plan& plan)
    {
        using Parameter = Detail::TupleParameter<P>;
        const Handle<Class>& type = StaticType<typename Parameter::ComponentType>();
        const int position = type.IsValid() ? layout.FirstAssignableTo(*type) : ComponentLayout::k_None;
        plan.Positions[I] = position;
        if (position == ComponentLayout::k_None && !Parameter::k_Optional)
        {
            plan.Matches = false;
            return;
        }
        i_ResolveEach<I + 1, Rest...>(layout, plan);
    }

    template <std::size_t I>
    static bool i_FetchEach(const Entity&, const typename Plans::Plan&, HandleTuple&)
    {
        return true;
    }

    template <std::size_t I, typename P, typename... Rest>
    static bool i_FetchEach(const Entity& entity, const typename Plans::Plan& plan, HandleTuple& out)
    {
        using Parameter = Detail::TupleParameter<P>;
        using Component = typename Parameter::ComponentType;
        const int position = plan.Positions[I];
        Handle<Component> found;
        if (position != ComponentLayout::k_None)
        {
            // The layout names the stored component's class, which is or derives from Component.
            found = entity.GetComponents()[static_cast<std::size_t>(position)].template KnownCast<Component>();
            // Destroyed through another handle since the layout was made: look again.
            if (!found.IsValid())
                found = entity.template GetComponent<Component>();
        }
        if (!found.IsValid() && !Parameter::k_Optional)
            return false;
        std::get<I>(out) = std::move(found);
        return i_FetchEach<I + 1, Rest...>(entity, plan, out);
    }

    template <typename P>
    static void i_Collect(std::unordered_map<std::uint32_t, bool>& types)
    {
        using Parameter = Detail::TupleParameter<P>;
        const std::uint32_t id = TypeInfoHash<typename Parameter::ComponentType>();
        if (Parameter::k_ReadOnly)
            types[id] = true;
        else
            types.emplace(id, false);
    }
};

// A list of components (C written, C const read, Optional<...>), optionally led
// by TupleTags, that an entity must match to enter a system's lists.
template <typename... Params>
class EntityComponentTuple : public EntityComponentTupleIntermediate<TupleTags<>, Params...>
{
};

template <unsigned... Tags, typename... Params>
class EntityComponentTuple<TupleTags<Tags...>, Params...>
    : public EntityComponentTupleIntermediate<TupleTags<Tags...>, Params...>
{
};
}
