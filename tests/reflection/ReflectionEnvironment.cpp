#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

namespace
{
// Defines every queued type first, as the host's start-up does.
class ReflectionEnvironment : public testing::Environment
{
public:
    void SetUp() override { Vireo::Reflection::Initialize(); }
    void TearDown() override { Vireo::Reflection::Uninitialize(); }
};

const testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ReflectionEnvironment);
} // namespace
