#pragma once

#include <cstddef>

#include "Util/UniqueId.h"

namespace Vireo
{
// Key of a feeder map by space and entity: entity ids are unique within a space
// only, so an entity of the same id in another space must not find this one.
struct RenderableKey
{
    UniqueId Space;
    UniqueId Entity;

    bool operator==(const RenderableKey& other) const { return Entity == other.Entity && Space == other.Space; }

    struct Hasher
    {
        std::size_t operator()(const RenderableKey& key) const
        {
            const std::size_t entity = UniqueIdHasher()(key.Entity);
            return entity ^ (UniqueIdHasher()(key.Space) * 0x9E3779B97F4A7C15ull);
        }
    };
};
}
