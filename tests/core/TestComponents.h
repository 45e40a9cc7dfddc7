#pragma once

#include "Core/Core_Component.h"

namespace Vireo::Test
{
// A plain component with one value, and a class derived from it.
class CTestValue : public Component
{
public:
    CTestValue() = default;
    explicit CTestValue(int value) : Value(value) {}
    Handle<Class> GetType() const override;

    int Value = 0;
};

class CTestDerivedValue : public CTestValue
{
public:
    Handle<Class> GetType() const override;

    float Extra = 0.5f;
};

// A family: two colliders sharing the base CTestCollider.
class CTestCollider : public Component
{
public:
    Handle<Class> GetType() const override;
};

class CTestBox : public CTestCollider
{
public:
    Handle<Class> GetType() const override;

    float Extent = 0.5f;
};

class CTestCapsule : public CTestCollider
{
public:
    Handle<Class> GetType() const override;
};

// Counts its hooks so tests can see when the entity calls them.
class CTestHooks : public Component
{
public:
    Handle<Class> GetType() const override;
    void OnAttach() override { ++Attached; }
    void OnDetach() override
    {
        ++Detached;
        ++TotalDetached;
    }

    int Attached = 0;
    int Detached = 0;
    // Survives the component, for tests that watch it being destroyed.
    static inline int TotalDetached = 0;
};
}
