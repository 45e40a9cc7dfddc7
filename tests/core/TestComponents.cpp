/*
 * Registers the test component classes with the engine's type system and gives each one its
 * GetType. A registration block names the base class and binds a property to a data member where
 * one is listed. Each GetType returns the static type of its own class, so a call through a base
 * pointer reports the concrete class.
 */
#include "TestComponents.h"

#include "Core/Core_Registration.h"

using namespace Vireo::Test;

VIREO_REGISTER_TYPE(Vireo::Test::CTestValue, "CTestValue")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddProperty("Value", &CTestValue::Value);
}

VIREO_REGISTER_TYPE(Vireo::Test::CTestDerivedValue, "CTestDerivedValue")
{
    AddValueLifetime();
    // Names the direct base CTestValue; the step up to Component is in that class's own block
    // above.
    AddBase<CTestValue>();
    AddProperty("Extra", &CTestDerivedValue::Extra);
}

VIREO_REGISTER_TYPE(Vireo::Test::CTestCollider, "CTestCollider")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
}

VIREO_REGISTER_TYPE(Vireo::Test::CTestBox, "CTestBox")
{
    AddValueLifetime();
    AddBase<CTestCollider>();
    AddProperty("Extent", &CTestBox::Extent);
}

VIREO_REGISTER_TYPE(Vireo::Test::CTestCapsule, "CTestCapsule")
{
    AddValueLifetime();
    AddBase<CTestCollider>();
}

VIREO_REGISTER_TYPE(Vireo::Test::CTestHooks, "CTestHooks")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
}

namespace Vireo::Test
{
Handle<Class> CTestValue::GetType() const { return GetStaticType<CTestValue>(); }
Handle<Class> CTestDerivedValue::GetType() const { return GetStaticType<CTestDerivedValue>(); }
Handle<Class> CTestCollider::GetType() const { return GetStaticType<CTestCollider>(); }
Handle<Class> CTestBox::GetType() const { return GetStaticType<CTestBox>(); }
Handle<Class> CTestCapsule::GetType() const { return GetStaticType<CTestCapsule>(); }
Handle<Class> CTestHooks::GetType() const { return GetStaticType<CTestHooks>(); }
}
