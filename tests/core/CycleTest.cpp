#include <unistd.h>

#include <gtest/gtest.h>

#include "Core/Core_Core.h"
#include "Core/Core_ISystem.h"
#include "Core/Core_Registration.h"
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

#define CYCLE_SYSTEM(TYPE)                                                                                             \
    VIREO_REGISTER_TYPE(Vireo::Test::TYPE, #TYPE)                                                                      \
    {                                                                                                                  \
        SetSize();                                                                                                     \
        AddDefaultConstructor();                                                                                       \
        AddDestructor();                                                                                               \
        AddBase<Vireo::System>();                                                                                      \
    }

CYCLE_SYSTEM(SCycleA)
CYCLE_SYSTEM(SCycleB)
CYCLE_SYSTEM(SCycleC)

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
