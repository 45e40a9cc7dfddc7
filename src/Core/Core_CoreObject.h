#pragma once

#include <cstdint>
#include <cstring>

#include "Util/UniqueId.h"

namespace Vireo
{
// No object: the default of every stored link id (all bytes 0xFF).
extern const UniqueId k_ObjectInvalid;
// Removed object: written into an object's id by its owner when it deletes it (all bytes 0xFE).
extern const UniqueId k_ObjectRemoved;

// Base of spaces, entities, components and resources: one unique id.
class CoreObject
{
public:
    CoreObject() : i_Id(UniqueId::Generate()) {}

    const UniqueId& GetId() const { return i_Id; }
    // True once the owner has replaced the id by k_ObjectRemoved. Inline: every
    // tuple walk asks it once per entity.
    bool IsRemoved() const { return std::memcmp(i_Id.GetBytes(), k_ObjectRemoved.GetBytes(), 16) == 0; }

    // Owners (spaces, entities, Core, resources) assign ids; nothing else should.
    void i_SetId(const UniqueId& id)
    {
        i_Id = id;
        if (IsRemoved())
            ++i_RemovalCount;
    }

    // Grows whenever an object is marked removed or an entity is destroyed
    // unmarked: a tuple whose entries were all alive at the current count
    // need not check each entity on a walk.
    static std::uint64_t GetRemovalCount() { return i_RemovalCount; }
    static void i_CountRemoval() { ++i_RemovalCount; }

private:
    UniqueId i_Id;
    static std::uint64_t i_RemovalCount;
};
}
