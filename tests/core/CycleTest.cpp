#include <unistd.h>

#include <gtest/gtest.h>

#include "Core/Core_Core.h"
#include "Core/Core_ISystem.h"
#include "TestRegistration.h"
#include "TestComponents.h"

namespace Vireo::Test
{
// Each reads what the next one writes: A reads values and writes boxes, B reads
// boxes and writes capsules, C reads capsules and writes values.
class SCycleA : public ISystem<21, EntityComponentTuple<const CTestValue, CTestBox>>
{
public:
    Handle<Class> GetType() const override { return GetStaticType<SCycleA>(); }
};
class SCycleB : public ISystem<21, EntityComponentTuple<const CTestBox, CTestCapsule>>
{
public:
    Handle<Class> GetType() const override { return GetStaticType<SCycleB>(); }
};
class SCycleC : public ISystem<21, EntityComponentTuple<const CTestCapsule, CTestValue>>
{
public:
    Handle<Class> GetType() const override { return GetStaticType<SCycleC>(); }
};
}

VIREO_TEST_SYSTEM(SCycleA)
VIREO_TEST_SYSTEM(SCycleB)
VIREO_TEST_SYSTEM(SCycleC)

TEST(SystemOrderCycleDeathTest, ARingOfReadersAndWritersEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message goes to standard output; route it where the death test looks.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Vireo::Core::Initialize();
        },
        "Cyclical System update order dependency detected!");
}
