#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A rock that an orb or a diving player breaks: it throws out BabyCount
// smaller copies of itself, its faces drift apart for a second and it goes.
// SDestructable holds the behaviour.
class CDestructable : public Component
{
public:
    CDestructable() = default;
    CDestructable(const CDestructable& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CDestructable>(); }

    // Pieces thrown out by a break; 0 or less: none.
    int BabyCount = 4;
    // BabyCount of each piece.
    int BabyBabyCount = 2;
    // Seconds left in which contacts are not looked at.
    float GraceTimer = 1.0f;
    // The pieces' speed is a whole number below this (truncated); below 1 they only drop.
    float ExplosionStrength = 10.0f;
    // -1 while intact; 1 at a break, then counting down to the removal.
    float BreakTimer = -1.0f;
};
}
