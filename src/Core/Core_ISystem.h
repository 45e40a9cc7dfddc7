#pragma once

#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Core_EntityComponentTuple.h"
#include "Core/Core_Space.h"
#include "Core/Core_System.h"

namespace Vireo
{
// Base of every system with tuples: keeps, per space, the entities that match
// each tuple type and calls UpdateSpace once per space and frame with them.
// N is the update order (negative orders sort after every positive one).
template <int N, typename... Tuples>
class ISystem : public System, public Tuples...
{
public:
    ISystem() : System(static_cast<std::uint32_t>(N))
    {
        ComponentTypeMap types;
        (Tuples::i_CollectComponentTypes(types), ...);
        i_SetComponentTypes(types);
    }

    void Update() override
    {
        i_ForEachSpace([this](Handle<Space> space, typename Tuples::Range... ranges) { UpdateSpace(space, ranges...); });
    }

    void FixedUpdate() override
    {
        i_ForEachSpace(
            [this](Handle<Space> space, typename Tuples::Range... ranges) { FixedUpdateSpace(space, ranges...); });
    }

    void EntityAdded(const Handle<Entity>& entity) override
    {
        i_AddToEach(entity, std::index_sequence_for<Tuples...>());
    }

    void EntitiesRemoved() override
    {
        for (std::size_t record = 0; record < i_Records.size();)
        {
            i_RemoveFromEach(record, std::index_sequence_for<Tuples...>());
            if (i_Counts[record] == 0)
                i_DropRecord(record);
            else
                ++record;
        }
    }

    // Per-space frame update with one range per tuple type, in declaration order.
    virtual void UpdateSpace(Handle<Space> space, typename Tuples::Range... ranges)
    {
        (void)space;
        ((void)ranges, ...);
    }
    // Per-space fixed-step update.
    virtual void FixedUpdateSpace(Handle<Space> space, typename Tuples::Range... ranges)
    {
        (void)space;
        ((void)ranges, ...);
    }

    // Number of spaces with at least one matching entity.
    std::size_t GetSpaceCount() const { return i_Records.size(); }

private:
    using Record = std::tuple<typename Tuples::Bucket...>;

    // Calls call once per space record with the space and one range per tuple.
    template <typename F>
    void i_ForEachSpace(F&& call)
    {
        for (std::size_t i = 0; i < i_Records.size(); ++i)
        {
            i_SetCurrent(i);
            std::apply([&](auto&... buckets) { call(i_Spaces[i], typename Tuples::Range(&buckets)...); }, i_Records[i]);
        }
        i_ClearCurrent();
    }

    void i_SetCurrent(std::size_t record) { i_SetCurrentEach(record, std::index_sequence_for<Tuples...>()); }

    template <std::size_t... I>
    void i_SetCurrentEach([[maybe_unused]] std::size_t record, std::index_sequence<I...>)
    {
        (static_cast<Tuples&>(*this).i_SetCurrent(&std::get<I>(i_Records[record])), ...);
    }

    void i_ClearCurrent()
    {
        (static_cast<Tuples&>(*this).i_SetCurrent(nullptr), ...);
    }

    // Records are keyed by space id: two spaces of one name keep their own lists.
    std::size_t i_RecordOf(const Handle<Space>& space)
    {
        const UniqueId& spaceId = space->GetId();
        // A game has a few spaces: comparing their ids costs less than hashing one per arrival.
        if (i_SpaceIds.size() <= k_ScannedSpaces)
        {
            for (std::size_t record = 0; record < i_SpaceIds.size(); ++record)
            {
                if (i_SpaceIds[record] == spaceId)
                    return record;
            }
        }
        else
        {
            const auto found = i_Index.find(spaceId);
            if (found != i_Index.end())
                return found->second;
        }
        i_Spaces.push_back(space);
        i_SpaceIds.push_back(space->GetId());
        i_Records.emplace_back();
        i_Counts.push_back(0);
        i_Index.emplace(space->GetId(), i_Records.size() - 1);
        return i_Records.size() - 1;
    }

    template <std::size_t... I>
    void i_AddToEach(const Handle<Entity>& entity, std::index_sequence<I...>)
    {
        (i_AddTo<I, Tuples>(entity), ...);
    }

    template <std::size_t I, typename Tuple>
    void i_AddTo(const Handle<Entity>& entity)
    {
        if (!entity.IsValid() || entity->IsRemoved() || !entity->GetSpace().IsValid())
            return;
        if (!Tuple::i_HasTags(entity->GetTags()))
            return;
        typename Tuple::HandleTuple handles;
        if (!Tuple::i_Fetch(*entity, handles))
            return;
        const std::size_t record = i_RecordOf(entity->GetSpace());
        const UniqueId id = entity->GetId();
        std::apply([&](auto&... h) { static_cast<Tuple&>(*this).TupleAdded(i_Spaces[record], id, entity->GetTags(), h...); },
                   handles);
        // The hook may have added spaces: take the record again by index.
        std::get<I>(i_Records[record]).Append(entity, std::move(handles));
        ++i_Counts[record];
    }

    template <std::size_t... I>
    void i_RemoveFromEach([[maybe_unused]] std::size_t record, std::index_sequence<I...>)
    {
        (i_RemoveFrom<I, Tuples>(record), ...);
    }

    template <std::size_t I, typename Tuple>
    void i_RemoveFrom(std::size_t record)
    {
        auto& bucket = std::get<I>(i_Records[record]);
        const Handle<Space> space = i_Spaces[record];
        const std::size_t removed = bucket.RemoveDeleted([&](std::size_t entry) {
            const Handle<Entity> entity = bucket.entities[entry];
            const UniqueId id = bucket.ids[entry];
            auto handles =
                i_HandlesAt(bucket, entry, std::make_index_sequence<std::tuple_size_v<typename Tuple::HandleTuple>>());
            static const EntityTags k_NoTags;
            const EntityTags& tags = entity.IsValid() ? entity->GetTags() : k_NoTags;
            std::apply([&](auto&... h) { static_cast<Tuple&>(*this).TupleRemoved(space, id, tags, h...); }, handles);
        });
        i_Counts[record] -= static_cast<unsigned>(removed);
    }

    template <typename Bucket, std::size_t... I>
    static auto i_HandlesAt(const Bucket& bucket, std::size_t entry, std::index_sequence<I...>)
    {
        return typename Bucket::HandleTuple(std::get<I>(bucket.components)[entry]...);
    }

    void i_DropRecord(std::size_t record)
    {
        // By the stored id: the space itself may be gone.
        i_Index.erase(i_SpaceIds[record]);
        for (auto& entry : i_Index)
        {
            if (entry.second > record)
                --entry.second;
        }
        i_Spaces.erase(i_Spaces.begin() + static_cast<std::ptrdiff_t>(record));
        i_SpaceIds.erase(i_SpaceIds.begin() + static_cast<std::ptrdiff_t>(record));
        i_Records.erase(i_Records.begin() + static_cast<std::ptrdiff_t>(record));
        i_Counts.erase(i_Counts.begin() + static_cast<std::ptrdiff_t>(record));
    }

    static constexpr std::size_t k_ScannedSpaces = 8;

    std::vector<Handle<Space>> i_Spaces;
    std::vector<UniqueId> i_SpaceIds;
    std::vector<Record> i_Records;
    std::vector<unsigned> i_Counts;
    std::unordered_map<UniqueId, std::size_t, UniqueIdHasher> i_Index;
};
}
