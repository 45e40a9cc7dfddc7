// A model component adding a private material copy while the engine allocator
// runs dry: the exception reaches the caller, the list stays as it was and no
// block is left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Reflection/Reflection.h"

namespace Vireo::Test
{
namespace
{
// malloc and free, refusing the request FailAt counts down to (0: none) and
// counting the blocks it has handed out and not yet had back.
class RefusingAllocator final : public New::IAllocator
{
public:
    void* Allocate(unsigned size) override
    {
        if (FailAt > 0 && --FailAt == 0)
            return nullptr;
        ++Live;
        return std::malloc(size);
    }
    void Free(void* block) override
    {
        --Live;
        std::free(block);
    }
    int FailAt = 0;
    int Live = 0;
};

// The engine allocator swapped for the test's and put back afterwards.
class ModelMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = &Reflection::GetAllocator();
        Reflection::SetAllocator(&m_Allocator);
    }
    void TearDown() override { Reflection::SetAllocator(m_Previous); }

    RefusingAllocator m_Allocator;

private:
    New::IAllocator* m_Previous = nullptr;
};
}

TEST_F(ModelMemoryTest, ACopyThatGetsNoHandleIsFreedAndTheListStaysAsItWas)
{
    // The copy itself is the first request, its handle's control block the second.
    for (int failAt : {1, 2})
    {
        SCOPED_TRACE(failAt);
        {
            CModel model;
            ASSERT_TRUE(model.AddMaterial(Handle<Material>(), "Kept"));
            const int before = m_Allocator.Live;
            m_Allocator.FailAt = failAt;
            EXPECT_THROW(model.AddMaterial(MeshEffectsMaterial(0.25f), "FaceSeparation"), std::bad_alloc);
            m_Allocator.FailAt = 0;
            EXPECT_EQ(before, m_Allocator.Live);
            ASSERT_EQ(1u, model.GetMaterials().size());
            EXPECT_EQ("Kept", model.GetMaterials()[0].Key);

            // With memory again the same key goes in.
            EXPECT_TRUE(model.AddMaterial(MeshEffectsMaterial(0.25f), "FaceSeparation"));
            EXPECT_EQ(2u, model.GetMaterials().size());
        }
        EXPECT_EQ(0, m_Allocator.Live);
    }
}
}
