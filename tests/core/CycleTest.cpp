#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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
    // The death test watches standard error; standard output goes to a file in
    // the working folder (the build's), named alike in the re-run child.
    const std::string output = "core_cycle_test_stdout.txt";
    EXPECT_DEATH(
        {
            std::freopen(output.c_str(), "w", stdout);
            Vireo::Core::Initialize();
        },
        "Cyclical System update order dependency detected!");
    std::ifstream file(output);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(output.c_str());
    EXPECT_NE(written.find("Cyclical System update order dependency detected!"), std::string::npos) << written;
}
