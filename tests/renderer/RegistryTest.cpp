/*
 * Exercises the renderer's object store through integer handles: adding returns a handle, and
 * removing or looking up takes one. Objects of a type sit packed in one array, so a removal can
 * move another object to a new slot while its handle stays valid. The tests therefore check both
 * views, the order of the packed array and what GetRenderable finds for a handle. GoogleTest
 * builds a new fixture for each test and SetUp creates its manager, so handles start from 0 every
 * time.
 */
#include "ZRV_Engine/RenderDataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RendererTest
{
using namespace ZRV_Engine;

class Registry : public ::testing::Test
{
protected:
    void SetUp() override { m_Data.CreateRenderDataManager(64, 48, 1, 100); }

    // The handles of the dense array in its order.
    std::vector<int> DenseHandles()
    {
        std::vector<int> handles;
        for (const RenderPointLight& light : m_Data.GetPointLightData())
            handles.push_back(light.GetHandle());
        return handles;
    }

    ZRV_CORE::RenderDataManager m_Data;
};

// Handle order and array order drift apart here. Removing 1 from {0, 1, 2, 3} puts 3 in slot 1,
// giving {0, 3, 2}; the next add reuses handle 1 but appends its object, giving {0, 3, 2, 1}.
TEST_F(Registry, AddAndRemoveSequencesGiveTheExpectedHandlesAndDenseOrder)
{
    struct Step
    {
        char op; // 'a' add (expects `handle`), 'r' remove `handle`
        int handle;
        std::vector<int> dense;
    };
    const Step steps[] = {
        {'a', 0, {0}},
        {'a', 1, {0, 1}},
        {'a', 2, {0, 1, 2}},
        {'a', 3, {0, 1, 2, 3}},
        {'r', 1, {0, 3, 2}},    // the last object moves into the hole
        {'r', 1, {0, 3, 2}},    // a second removal does nothing
        {'a', 1, {0, 3, 2, 1}}, // the lowest free handle comes back
        {'r', 0, {1, 3, 2}},
        {'r', 2, {1, 3}},
        {'a', 0, {1, 3, 0}},
        {'a', 2, {1, 3, 0, 2}},
        {'a', 4, {1, 3, 0, 2, 4}},
        {'r', 4, {1, 3, 0, 2}}, // removing the last object moves nothing
        {'r', 9, {1, 3, 0, 2}}, // past the table
        {'r', -1, {1, 3, 0, 2}},
    };
    // The steps build on each other in one manager, so inserting or reordering a row changes what
    // all later rows must expect.
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& step = steps[i];
        if (step.op == 'a')
            EXPECT_EQ(m_Data.AddRenderable(rt_PointLight), step.handle) << "step " << i;
        else
            m_Data.RemoveRenderable(rt_PointLight, step.handle);
        // Compared after ignored removals too, which shows that a stale, negative or too large
        // handle leaves the array as it was.
        EXPECT_EQ(DenseHandles(), step.dense) << "step " << i;
    }
}

TEST_F(Registry, AHandleFindsItsObjectAfterItMoves)
{
    const int first = m_Data.AddRenderable(rt_Model3D);
    const int second = m_Data.AddRenderable(rt_Model3D);
    const int third = m_Data.AddRenderable(rt_Model3D);
    // The two IDs mark the objects, so that a later lookup can tell which object it reached and
    // not just that it found one.
    static_cast<RenderModel3D*>(m_Data.GetRenderable(rt_Model3D, third))->SetMaterializerID(33);
    static_cast<RenderModel3D*>(m_Data.GetRenderable(rt_Model3D, second))->SetMaterializerID(22);
    // The array goes from {first, second, third} to {third, second}: the last object fills slot 0.
    m_Data.RemoveRenderable(rt_Model3D, first);
    // Fetched anew because the removal moved the object; a pointer taken before it would refer to
    // the old slot.
    auto* moved = static_cast<RenderModel3D*>(m_Data.GetRenderable(rt_Model3D, third));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved, &m_Data.GetModel3DData()[0]);
    EXPECT_EQ(moved->GetMaterializerID(), 33);
    EXPECT_EQ(moved->GetHandle(), third);
    EXPECT_EQ(moved->GetRenderType(), rt_Model3D);
    EXPECT_EQ(static_cast<RenderModel3D*>(m_Data.GetRenderable(rt_Model3D, second))->GetMaterializerID(), 22);
    EXPECT_EQ(m_Data.GetRenderable(rt_Model3D, first), nullptr);
}

TEST_F(Registry, MovedModelsKeepTheirOwnMaterialCopies)
{
    const int first = m_Data.AddRenderable(rt_AnimationModel);
    const int second = m_Data.AddRenderable(rt_AnimationModel);
    auto* model = static_cast<RenderAnimationModel*>(m_Data.GetRenderable(rt_AnimationModel, second));
    Material3D material;
    material.Name = "shell";
    // The list holds pointers, so moving the model has to carry its entries along without losing
    // or freeing the material they point to.
    model->GetMaterialData().push_back(new Material3D(material));
    static const char* clip = "walk";
    model->GetAnimationController().PlayAnimation(clip);
    // Moves the second model from slot 1 into slot 0, so `model` must be looked up again before it
    // is used.
    m_Data.RemoveRenderable(rt_AnimationModel, first);
    model = static_cast<RenderAnimationModel*>(m_Data.GetRenderable(rt_AnimationModel, second));
    ASSERT_EQ(model->GetMaterialData().size(), 1u);
    EXPECT_EQ(model->GetMaterialData()[0]->Name, "shell");
    EXPECT_STREQ(model->GetAnimationController().GetCurrentAnimationClipName(), clip);
    // Removes the only model left, the case where no other object can fill the hole.
    m_Data.RemoveRenderable(rt_AnimationModel, second);
    EXPECT_TRUE(m_Data.GetAnimationModelData().empty());
}

TEST_F(Registry, EveryTypeWithAStoreAddsAndTypesWithoutOneRefuse)
{
    struct Case
    {
        RenderableType type;
        bool stored;
    };
    const Case cases[] = {
        {rt_SkyBox, true},          {rt_ModelUI, true},
        {rt_TextObject, true},      {rt_ModelBillboard, true},
        {rt_ModelTexture, true},    {rt_ModelChromaticTexture, true},
        {rt_ModelDisplacementTexture, true}, {rt_Model3D, true},
        {rt_ModelShard, true},      {RenderableType(9), false},
        {rt_AnimationModel, true},  {rt_ModelMaterializer, true},
        {rt_DirectionalLight, true}, {rt_PointLight, true},
        {rt_PointEdgeLight, true},  {rt_SpotLight, true},
        {RenderableType(16), false}, {rt_Emitter, true},
        // 31 is the largest value the type can hold; -1 is not one of its values.
        {RenderableType(18), false}, {RenderableType(31), false},
    };
    for (const Case& c : cases)
    {
        const int handle = m_Data.AddRenderable(c.type);
        // Every stored type answers 0 although other types were added before it, so handles are
        // counted per type. A type without a store answers -1.
        EXPECT_EQ(handle, c.stored ? 0 : -1) << c.type;
        Renderable* object = m_Data.GetRenderable(c.type, 0);
        EXPECT_EQ(object != nullptr, c.stored) << c.type;
        if (object)
        {
            EXPECT_EQ(object->GetRenderType(), c.type);
            EXPECT_TRUE(object->GetVisible());
            EXPECT_FALSE(object->GetStatic());
            EXPECT_EQ(object->GetUserData(), nullptr);
        }
        // Also runs for the types without a store, where it must do nothing. For the others it
        // empties the store, which the light counts after the loop rely on.
        m_Data.RemoveRenderable(c.type, 0);
        EXPECT_EQ(m_Data.GetRenderable(c.type, 0), nullptr) << c.type;
    }
    // Point and point-edge lights are separate arrays.
    m_Data.AddRenderable(rt_PointEdgeLight);
    EXPECT_TRUE(m_Data.GetPointLightData().empty());
    EXPECT_EQ(m_Data.GetPointEdgeLightData().size(), 1u);
}

// Terrains are not renderables: their store answers 0 to an add and stays empty.
TEST_F(Registry, TheTerrainStoreAddsNothingAndFindsNothing)
{
    ZRV_CORE::RenderTerrainData terrains;
    // Both adds answer 0, so the result does not tell one terrain from another, and looking up 0
    // still finds nothing.
    EXPECT_EQ(terrains.AddTerrain(), 0);
    EXPECT_EQ(terrains.AddTerrain(), 0);
    EXPECT_TRUE(terrains.GetTerrainData().empty());
    EXPECT_EQ(terrains.GetTerrain(0), nullptr);
    terrains.Destroy();
    EXPECT_TRUE(terrains.GetTerrainData().empty());
    EXPECT_TRUE(m_Data.GetTerrainData().empty());
}
}
