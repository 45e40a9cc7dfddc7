#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks the hinge entities that SPrototypeDoorsController makes for the door leaves.
class CPrototypeHinges : public Component
{
public:
    CPrototypeHinges() = default;
    CPrototypeHinges(const CPrototypeHinges& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPrototypeHinges>(); }
};
}
