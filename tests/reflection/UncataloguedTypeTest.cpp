/*
 * Checks that TypeOf ends the program when no definition can be had, while StaticType just returns
 * an empty handle. EXPECT_DEATH runs the call in a child process, so the test program itself
 * carries on.
 */
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

using namespace Vireo;

namespace
{
struct NeverRegistered
{
};
struct QueuedButNeverDefined
{
};
} // namespace

TEST(UncataloguedTypeDeathTest, EndsTheProgramWithTheMessage)
{
    EXPECT_FALSE(StaticType<NeverRegistered>().GetControlBlock());
    EXPECT_DEATH(TypeOf<NeverRegistered>(),
                 "Attempting to reference un-catalogued and un-spooled Type! Did you forget to add the Type\\?");
}

TEST(UncataloguedTypeDeathTest, AQueuedTypeWhoseCallbackDefinesNothingEndsTheProgramToo)
{
    // The callback runs but creates no type, so having been queued does not save the lookup.
    Reflection::i_SpoolType(
        TypeInfoHash<QueuedButNeverDefined>(), "QueuedButNeverDefined", [](const std::string&) {}, nullptr);
    EXPECT_DEATH(TypeOf<QueuedButNeverDefined>(),
                 "Attempting to reference un-catalogued and un-spooled Type! Did you forget to add the Type\\?");
}
