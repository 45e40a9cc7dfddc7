#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

#include <gtest/gtest.h>

using namespace Vireo;

namespace
{
struct NeverRegistered
{
};
} // namespace

TEST(UncataloguedTypeDeathTest, EndsTheProgramWithTheMessage)
{
    EXPECT_FALSE(StaticType<NeverRegistered>().GetControlBlock());
    EXPECT_DEATH(TypeOf<NeverRegistered>(),
                 "Attempting to reference un-catalogued and un-spooled Type! Did you forget to add the Type\\?");
}
