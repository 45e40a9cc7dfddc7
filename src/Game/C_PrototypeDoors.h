#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// One leaf of the double door that swings open a quarter turn about its
// hinge once no sentry is left. SPrototypeDoorsController holds the behaviour.
class CPrototypeDoors : public Component
{
public:
    CPrototypeDoors() = default;
    CPrototypeDoors(const CPrototypeDoors& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CPrototypeDoors>(); }

    // Seconds the quarter turn takes; 0 or less: the leaf never turns.
    float OpenSpeed = 3.0f;
    // The leaf turns only while this is set.
    bool Opened = false;
    // Seconds the leaf has turned; it turns while this is at most OpenSpeed.
    float OpenElapsed = 0.0f;
    // 1 the right leaf, 2 the left one, anything else never turns; set from the model name.
    int DoorNum = 1;
};
}
