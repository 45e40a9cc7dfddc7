// The face-separation material as the level objects, remains and trails use
// it: added once, driven only when it is the right kind, and made private to
// a model copied from another.

#include "VocabularyFixture.h"

#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/FaceSeparation.h"

namespace Vireo::Test
{
namespace
{
float DisplacementOf(const CModel& model)
{
    const Handle<MeshEffectsMaterial> faces = model.GetMaterial(k_FaceSeparation).DynamicCast<MeshEffectsMaterial>();
    return faces.IsValid() ? faces->GetFaceDisplacement() : -1.0f;
}

class FaceSeparation : public VocabularyFixture
{
};
}

TEST_F(FaceSeparation, AddedOnceAtZeroAndDrivenInPlace)
{
    CModel model;
    EXPECT_FALSE(SetFaceSeparation(model, 5.0f));
    ASSERT_TRUE(AddFaceSeparation(model));
    EXPECT_EQ(0.0f, DisplacementOf(model));
    ASSERT_TRUE(SetFaceSeparation(model, 5.0f));
    // A second add keeps the entry and its value.
    EXPECT_FALSE(AddFaceSeparation(model));
    EXPECT_EQ(5.0f, DisplacementOf(model));
    EXPECT_EQ(1u, model.GetMaterials().size());
}

TEST_F(FaceSeparation, AnEntryOfAnotherKindIsLeftAlone)
{
    CModel model;
    ASSERT_TRUE(model.AddMaterial(PhongMaterial(), k_FaceSeparation));
    EXPECT_FALSE(AddFaceSeparation(model));
    EXPECT_FALSE(SetFaceSeparation(model, 5.0f));
    EXPECT_FALSE(OwnFaceSeparation(model));
    EXPECT_FALSE(model.GetMaterial(k_FaceSeparation).DynamicCast<MeshEffectsMaterial>().IsValid());
}

TEST_F(FaceSeparation, ACopiedModelGetsItsOwnMaterialAndKeepsTheValue)
{
    CModel parent;
    ASSERT_TRUE(AddFaceSeparation(parent));
    ASSERT_TRUE(SetFaceSeparation(parent, 3.0f));
    CModel piece(parent);
    // A copy shares: one write moves both.
    ASSERT_TRUE(SetFaceSeparation(piece, 4.0f));
    EXPECT_EQ(4.0f, DisplacementOf(parent));
    ASSERT_TRUE(OwnFaceSeparation(piece));
    EXPECT_EQ(4.0f, DisplacementOf(piece));
    ASSERT_TRUE(SetFaceSeparation(piece, 9.0f));
    EXPECT_EQ(4.0f, DisplacementOf(parent));
    EXPECT_EQ(9.0f, DisplacementOf(piece));
    EXPECT_EQ(1u, piece.GetMaterials().size());
    CModel bare;
    EXPECT_FALSE(OwnFaceSeparation(bare));
}
}
