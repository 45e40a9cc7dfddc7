#pragma once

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
    void i_SetId(const UniqueId& id) { i_Id = id; }

private:
    UniqueId i_Id;
};
}
