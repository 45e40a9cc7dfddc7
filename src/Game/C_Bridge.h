#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A bridge that a power-node puzzle releases; it then slides towards +z.
// Run-time state only: nothing of it is stored in files.
class CBridge : public Component
{
public:
    CBridge() = default;
    CBridge(const CBridge& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CBridge>(); }

    // Released: moves every frame until past its end position.
    bool Active = false;
};
}
