// Registration, lookup, removal and replacement in the renderer's resource tables.

#include "ResourceFixture.h"

#include "TestFixtures.h"

#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/Skeleton.h"
#include "ZRV_Math/Random.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace RendererTest;
using namespace ZRV_Engine;

namespace
{
// Kept as a std::string so that a file name can be appended with + wherever a path is built.
const std::string k_Fixtures = k_FixtureFolder;

// Each test gets its own fixture object, and SetUp starts its manager anew, so short names such as
// "Tex" or "Model" can be reused between tests without meeting an entry from an earlier one.
class ResourceManagerTest : public ResourceFixture
{
protected:
    // Writes a 4 x 4 DDS of one colour and returns its path. The colour is packed with red in the
    // lowest byte and alpha in the highest: 0xFF0000FF is opaque red, 0xFFFF0000 opaque blue. A
    // failed encoding is recorded as a test failure but does not stop the caller.
    std::string Dds(const std::string& name, uint32_t rgba)
    {
        std::string bytes, error;
        EXPECT_TRUE(Gen::WriteDds(Gen::SolidImage(4, 4, rgba), {}, bytes, error)) << error;
        return WriteTestFile(name, bytes);
    }

    // Valid input for tests in which only the registration counts. The last test also compares the
    // model's vertices with Gen::TwoBoneChainModel(), so the file and that generator must stay in
    // step.
    const std::string chainSkeleton = k_Fixtures + "TwoBoneChain_Skeleton.zrv";
    const std::string chainClip = k_Fixtures + "TwoBoneChain_Animation.zrv";
    const std::string chainModel = k_Fixtures + "TwoBoneChain_Model.zrv";
};

// Relies on SetUp alone: nothing is registered here, so whatever is found was put there by
// CreateResources.
TEST_F(ResourceManagerTest, StartUpRegistersTheDefaultTexturesAndBuiltIns)
{
    for (const char* name : ZRV_CORE::ResourceManager::k_DefaultTextures)
        EXPECT_TRUE(resources.GetTexture(name)) << name;
    // The default diffuse texture is white, the normal map (128, 128, 255).
    EXPECT_EQ(GpuTest::At(TextureBytes(resources.GetTexture(k_DefaultDiffuse)), 4, 1, 1), GpuTest::Rgba(255, 255, 255, 255));
    // Mapped from 0..255 to -1..1 this is about (0, 0, 1), a normal that leaves the surface flat.
    EXPECT_EQ(GpuTest::At(TextureBytes(resources.GetTexture(k_DefaultNormal)), 4, 1, 1), GpuTest::Rgba(128, 128, 255, 255));
    for (PremadeModelsEnum model : {PremadeCube, PremadeSphere, PremadeCone})
    {
        // Stops the test on a missing model, because the lines below dereference the pointer.
        ASSERT_TRUE(resources.GetModel(model)) << model;
        EXPECT_GT(resources.GetModel(model)->GetVertexCount(), 0u) << model;
        // The vertices form whole triangles, so their count must divide by three.
        EXPECT_EQ(resources.GetModel(model)->GetVertexCount() % 3, 0u) << model;
        EXPECT_TRUE(resources.GetModel(model)->GetMesh()->VertexBuffer) << model;
    }
    // The unit cube spans -0.5 to 0.5.
    const ZRV_Math::AABB cube = resources.GetModel(PremadeCube)->GetModelAABB();
    // Half of the span from -0.5 to 0.5 is 0.5, and its middle, the box's origin, is 0.
    EXPECT_NEAR(cube.HalfExtents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(cube.Origin.y, 0.0f, 1e-5f);
    // Built-ins are not in the name tables.
    EXPECT_EQ(resources.GetModel(".\\resources\\models\\default\\Cube.zrv"), nullptr);
    // An enumerator value that names no loaded model must give null instead of an index past the
    // built-ins.
    EXPECT_EQ(resources.GetModel(PremadeModelsEnum(6)), nullptr);
}

// Checks random content by replaying it: the manager is started from a known seed, then the same
// seed is set again and the test draws the numbers in the same order.
TEST_F(ResourceManagerTest, NoiseHoldsUnitDirectionsInXAndYAsFloats)
{
    // SetUp has already filled a noise texture from an unknown point of the random sequence, so
    // the manager is torn down and started again after seeding.
    resources.Destroy();
    std::srand(1234);
    resources.CreateResources(device);
    // Rewinds the sequence. The noise must be the first thing CreateResources draws from it, or
    // the values below no longer line up.
    std::srand(1234);
    const std::vector<float> texels = TextureFloats(resources.GetTexture(PremadeNoise));
    // 4 x 4 texels of four floats each, 64 in all.
    ASSERT_EQ(texels.size(), 4u * 4u * 4u);
    for (size_t i = 0; i < 16; ++i)
    {
        // The order of the two draws matters: y comes first, then x. Draws of y = 0.3 and x = 0.4
        // have length 0.5 and give the texel (0.8, 0.6, 0, 0).
        const float y = ZRV_Math::RandomRange(-1.0f, 1.0f);
        const float x = ZRV_Math::RandomRange(-1.0f, 1.0f);
        const float length = std::sqrt(x * x + y * y);
        EXPECT_NEAR(texels[4 * i + 0], x / length, 1e-5f) << i;
        EXPECT_NEAR(texels[4 * i + 1], y / length, 1e-5f) << i;
        EXPECT_EQ(texels[4 * i + 2], 0.0f);
        EXPECT_EQ(texels[4 * i + 3], 0.0f);
    }
}

// A taken name is refused before the source is looked at, so the result is
// ResourceAlreadyRegistered and not the error that a bad path would give.
TEST_F(ResourceManagerTest, ASecondRegistrationUnderATakenNameReadsNothing)
{
    const std::string first = Dds("Red.DDS", 0xFF0000FFu);
    EXPECT_EQ(resources.RegisterTexture(first.c_str(), "Tex"), ResourceOk);
    EXPECT_EQ(resources.RegisterModel(chainModel.c_str(), "Model"), ResourceOk);
    EXPECT_EQ(resources.RegisterSkeleton(chainSkeleton.c_str(), "Skeleton"), ResourceOk);
    EXPECT_EQ(resources.RegisterAnimation(chainClip.c_str(), "Clip"), ResourceOk);
    // Kept to show afterwards that the refused calls left the very same objects in the tables, not
    // equal replacements.
    ZRV_CORE::TextureResource* texture = resources.GetTexture("Tex");
    ZRV_CORE::Model* model = resources.GetModel("Model");
    // The second paths do not exist: nothing opens them, nothing is printed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(resources.RegisterTexture("nowhere.DDS", "Tex"), ResourceAlreadyRegistered);
    EXPECT_EQ(resources.RegisterModel("nowhere.zrv", "Model"), ResourceAlreadyRegistered);
    EXPECT_EQ(resources.RegisterSkeleton("nowhere.zrv", "Skeleton"), ResourceAlreadyRegistered);
    EXPECT_EQ(resources.RegisterAnimation("nowhere.zrv", "Clip"), ResourceAlreadyRegistered);
    // These pixels are valid input, so the taken name is the only ground for refusing them.
    const unsigned char pixel[4] = {1, 2, 3, 4};
    EXPECT_EQ(resources.RegisterTexture(pixel, 1, 1, "Tex"), ResourceAlreadyRegistered);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(resources.GetTexture("Tex"), texture);
    EXPECT_EQ(resources.GetModel("Model"), model);
}

// A model file starts with a character that selects the class to load. An unknown digit is
// refused, while a letter falls back to the static class.
TEST_F(ResourceManagerTest, FirstByteChoosesTheModelClass)
{
    const std::string triangle = StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, NamedMaterial("m")));
    std::string letter = triangle;
    letter[0] = 'x';
    testing::internal::CaptureStderr();
    // Only the first byte differs from a loadable file, so the error can come from nothing but the
    // type. The message has to name the file.
    EXPECT_EQ(RegisterModelBytes("TypeTwo.zrv", "2" + triangle.substr(1)), ResourceError);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("TypeTwo.zrv"), std::string::npos) << printed;
    // RegisterModelBytes uses the written file's path as the model's name too, which is why the
    // lookup takes a path.
    EXPECT_EQ(resources.GetModel("test-output/renderer/files/TypeTwo.zrv"), nullptr);
    // A letter counts as '0': a static model.
    ASSERT_EQ(RegisterModelBytes("TypeLetter.zrv", letter), ResourceOk);
    const ZRV_CORE::Model* model = resources.GetModel("test-output/renderer/files/TypeLetter.zrv");
    ASSERT_TRUE(model);
    // 56 bytes is the static vertex record; a skinned mesh would have a stride of 88.
    EXPECT_EQ(model->GetMesh()->VertexStride, 56u);
    EXPECT_EQ(model->GetVertexCount(), 3u);
}

TEST_F(ResourceManagerTest, MissingClipGivesErrorAndNoEntry)
{
    // Keeps the expected message out of the test output. Its text is not checked here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(resources.RegisterAnimation("test-output/renderer/files/NoClip.zrv", "NoClip"), ResourceError);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(resources.GetAnimation("NoClip"), nullptr);
    // A view of a missing entry is still an object that can be asked; it carries the error itself.
    EXPECT_EQ(resources.GetAnimationClipView("NoClip").GetResourceError(), ResourceError);
}

// Each kind of resource has its own name table, so one name can stand for a texture and a model at
// once, and removing one must not reach the other.
TEST_F(ResourceManagerTest, UnRegisteringATextureLeavesAModelOfTheSameName)
{
    const std::string texture = Dds("Shared.DDS", 0xFFFFFFFFu);
    ASSERT_EQ(resources.RegisterTexture(texture.c_str(), "Shared"), ResourceOk);
    ASSERT_EQ(resources.RegisterModel(chainModel.c_str(), "Shared"), ResourceOk);
    resources.UnRegisterTexture("Shared");
    EXPECT_EQ(resources.GetTexture("Shared"), nullptr);
    EXPECT_TRUE(resources.GetModel("Shared"));
    // Unknown and null names are no-ops.
    resources.UnRegisterModel("Unknown");
    resources.UnRegisterModel(nullptr);
    EXPECT_TRUE(resources.GetModel("Shared"));
}

TEST_F(ResourceManagerTest, UnRegisterAllEmptiesOneTable)
{
    const std::string texture = Dds("All.DDS", 0xFFFFFFFFu);
    // One file under two names gives two entries, since only the name has to be unique.
    ASSERT_EQ(resources.RegisterModel(chainModel.c_str(), "M1"), ResourceOk);
    ASSERT_EQ(resources.RegisterModel(chainModel.c_str(), "M2"), ResourceOk);
    ASSERT_EQ(resources.RegisterSkeleton(chainSkeleton.c_str(), "S"), ResourceOk);
    ASSERT_EQ(resources.RegisterAnimation(chainClip.c_str(), "A"), ResourceOk);
    ASSERT_EQ(resources.RegisterTexture(texture.c_str(), "T"), ResourceOk);
    // Cleared first, while the other tables are still filled, so that a call which emptied more
    // than the models would show below.
    resources.UnRegisterAllModels();
    EXPECT_EQ(resources.GetModel("M1"), nullptr);
    EXPECT_EQ(resources.GetModel("M2"), nullptr);
    EXPECT_TRUE(resources.GetSkeleton("S"));
    EXPECT_TRUE(resources.GetTexture("T"));
    resources.UnRegisterAllSkeletons();
    resources.UnRegisterAllAnimations();
    resources.UnRegisterAllTextures();
    EXPECT_EQ(resources.GetSkeleton("S"), nullptr);
    EXPECT_EQ(resources.GetAnimation("A"), nullptr);
    EXPECT_EQ(resources.GetTexture("T"), nullptr);
    // The default textures live in the same name table as registered ones, so clearing it removes
    // them as well.
    EXPECT_EQ(resources.GetTexture(k_DefaultDiffuse), nullptr);
    // The built-ins stay.
    EXPECT_TRUE(resources.GetModel(PremadeSphere));
}

// The first argument is the name that receives the entry, the second the name that gives it up.
// All four kinds of resource are taken through the same steps.
TEST_F(ResourceManagerTest, ReplaceMovesAnEntryAndAFailedOneChangesNothing)
{
    ASSERT_EQ(resources.RegisterModel(chainModel.c_str(), "Live"), ResourceOk);
    // A model with two materials, which is how the replaced entry is recognised further down.
    const std::string cube = k_Fixtures + "SubsetCountMismatch.zrv";
    ASSERT_EQ(resources.RegisterModel(cube.c_str(), "Live.new"), ResourceOk);
    ZRV_CORE::Model* fresh = resources.GetModel("Live.new");
    EXPECT_EQ(resources.ReplaceModel("Live", "Live.new"), ResourceOk);
    // The same pointer under the new name: the object is moved between entries, neither copied nor
    // loaded again.
    EXPECT_EQ(resources.GetModel("Live"), fresh);
    EXPECT_EQ(resources.GetModel("Live.new"), nullptr);
    EXPECT_EQ(resources.GetModelView("Live").GetMaterialCount(), 2u);

    // The source name is unknown, so the target must keep its current model.
    EXPECT_EQ(resources.ReplaceModel("Live", "Nothing"), ResourceError);
    EXPECT_EQ(resources.GetModel("Live"), fresh);
    // Into a free name it is a rename.
    EXPECT_EQ(resources.ReplaceModel("Other", "Live"), ResourceOk);
    EXPECT_EQ(resources.GetModel("Other"), fresh);

    const std::string red = Dds("ReplaceRed.DDS", 0xFF0000FFu), blue = Dds("ReplaceBlue.DDS", 0xFFFF0000u);
    ASSERT_EQ(resources.RegisterTexture(red.c_str(), "Tex"), ResourceOk);
    ASSERT_EQ(resources.RegisterTexture(blue.c_str(), "Tex.tmp"), ResourceOk);
    EXPECT_EQ(resources.ReplaceTexture("Tex", "Tex.tmp"), ResourceOk);
    // The texture was registered as "Tex.tmp" and stores its own name, which has to follow the
    // move.
    EXPECT_EQ(resources.GetTexture("Tex")->GetName(), "Tex");
    // 0xFFFF0000 has red in its low byte, so the blue file reads back as (0, 0, 255, 255).
    EXPECT_EQ(GpuTest::At(TextureBytes(resources.GetTexture("Tex")), 4, 0, 0), GpuTest::Rgba(0, 0, 255, 255));
    EXPECT_EQ(resources.ReplaceTexture("Tex", nullptr), ResourceError);

    ASSERT_EQ(resources.RegisterSkeleton(chainSkeleton.c_str(), "Skel"), ResourceOk);
    ASSERT_EQ(resources.RegisterSkeleton((k_Fixtures + "FiveBone_Skeleton.zrv").c_str(), "Skel.tmp"), ResourceOk);
    EXPECT_EQ(resources.ReplaceSkeleton("Skel", "Skel.tmp"), ResourceOk);
    EXPECT_EQ(resources.GetSkeleton("Skel")->GetBoneCount(), 5);
    // The first replacement used up "Skel.tmp", so repeating it finds no source and leaves the
    // five bones in place.
    EXPECT_EQ(resources.ReplaceSkeleton("Skel", "Skel.tmp"), ResourceError);
    EXPECT_EQ(resources.GetSkeleton("Skel")->GetBoneCount(), 5);

    ASSERT_EQ(resources.RegisterAnimation(chainClip.c_str(), "Clip"), ResourceOk);
    ASSERT_EQ(resources.RegisterAnimation((k_Fixtures + "ThreeTrack_Animation.zrv").c_str(), "Clip.tmp"), ResourceOk);
    EXPECT_EQ(resources.ReplaceAnimation("Clip", "Clip.tmp"), ResourceOk);
    // Three tracks show that the clip now comes from the second file.
    EXPECT_EQ(resources.GetAnimation("Clip")->GetTrackCount(), 3u);
    EXPECT_EQ(resources.GetAnimation("Clip.tmp"), nullptr);
}

// GetSkeletonData adds to the vector and does not clear it, so a caller that reuses one gets the
// bones again after the old ones.
TEST_F(ResourceManagerTest, SkeletonDataAppendsEveryBoneEachTime)
{
    ASSERT_EQ(resources.RegisterSkeleton((k_Fixtures + "FiveBone_Skeleton.zrv").c_str(), "Five"), ResourceOk);
    std::vector<BoneData> bones;
    EXPECT_EQ(resources.GetSkeletonData("Five", bones), ResourceOk);
    EXPECT_EQ(resources.GetSkeletonData("Five", bones), ResourceOk);
    ASSERT_EQ(bones.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
    {
        // Parents are indices within the skeleton and are not shifted for the second copy: entry 7
        // is Bone2 with parent 1, and entry 5 is the root Bone0 with parent -1.
        EXPECT_EQ(bones[i].Name, "Bone" + std::to_string(i % 5));
        EXPECT_EQ(bones[i].Parent, int(i % 5) - 1);
    }
    // Failed lookups must not touch what the vector already holds.
    EXPECT_EQ(resources.GetSkeletonData("Unknown", bones), ResourceError);
    EXPECT_EQ(resources.GetSkeletonData(nullptr, bones), ResourceError);
    EXPECT_EQ(bones.size(), 10u);
}

// Covers the three ways in: a DDS file, a DDS image in memory given with its byte count, and bare
// RGBA8 pixels given with width and height.
TEST_F(ResourceManagerTest, TexturesFromFileMemoryAndRawPixelsHoldTheirTexels)
{
    const std::string file = Dds("FromFile.DDS", 0xFF00FF00u);
    std::string memory, error;
    // Alpha 0x80 and blue 0xFF: read back as (0, 0, 255, 128), which also shows that alpha
    // survives.
    ASSERT_TRUE(Gen::WriteDds(Gen::SolidImage(4, 4, 0x80FF0000u), {}, memory, error)) << error;
    // 2 x 2 raw pixels: red, green / blue, white.
    const unsigned char raw[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

    ASSERT_EQ(resources.RegisterTexture(file.c_str(), "File"), ResourceOk);
    ASSERT_EQ(resources.RegisterTexture(memory.data(), unsigned(memory.size()), "Memory"), ResourceOk);
    ASSERT_EQ(resources.RegisterTexture(raw, 2, 2, "Raw"), ResourceOk);
    EXPECT_EQ(GpuTest::At(TextureBytes(resources.GetTexture("File")), 4, 2, 1), GpuTest::Rgba(0, 255, 0, 255));
    EXPECT_EQ(GpuTest::At(TextureBytes(resources.GetTexture("Memory")), 4, 3, 3), GpuTest::Rgba(0, 0, 255, 128));
    const std::vector<uint8_t> rawTexels = TextureBytes(resources.GetTexture("Raw"));
    // The arguments after the texels are the row width, x and y. In a row of two, (1, 0) is the
    // second texel, green, and (0, 1) the third, blue; swapped axes would exchange them.
    EXPECT_EQ(GpuTest::At(rawTexels, 2, 1, 0), GpuTest::Rgba(0, 255, 0, 255));
    EXPECT_EQ(GpuTest::At(rawTexels, 2, 0, 1), GpuTest::Rgba(0, 0, 255, 255));

    // What the layer refuses registers nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(resources.RegisterTexture((k_Fixtures + "Truncated.DDS").c_str(), "Truncated"), ResourceError);
    // Ten bytes end inside the DDS header, which takes 128 bytes with its magic number.
    EXPECT_EQ(resources.RegisterTexture(memory.data(), 10u, "Short"), ResourceError);
    EXPECT_EQ(resources.RegisterTexture(raw, 0, 2, "Empty"), ResourceError);
    EXPECT_EQ(resources.RegisterTexture(nullptr, 2, 2, "Null"), ResourceError);
    testing::internal::GetCapturedStderr();
    // A refusal must not leave a half-made entry behind under its name.
    for (const char* name : {"Truncated", "Short", "Empty", "Null"})
        EXPECT_EQ(resources.GetTexture(name), nullptr) << name;
}

TEST_F(ResourceManagerTest, LookupsOfNullOrUnknownNamesFindNothing)
{
    // Starts with two elements, so that a failed lookup which cleared or extended the vector would
    // be noticed.
    std::vector<Material3D> materials(2);
    EXPECT_EQ(resources.GetModelMaterials(nullptr, materials), ResourceError);
    EXPECT_EQ(resources.GetModelMaterials("Unknown", materials), ResourceError);
    EXPECT_EQ(materials.size(), 2u);
    // The cast selects the overload that takes a name; there is another that takes an enumerator.
    EXPECT_EQ(resources.GetTexture(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(resources.GetModel(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(resources.GetSkeleton(nullptr), nullptr);
    EXPECT_EQ(resources.GetAnimation(nullptr), nullptr);
    EXPECT_EQ(resources.GetModelView(nullptr).GetResourceError(), ResourceError);
    EXPECT_EQ(resources.GetSkeletonView("Unknown").GetResourceError(), ResourceError);
    EXPECT_EQ(resources.GetAnimationClipView(nullptr).GetResourceError(), ResourceError);
    // Views made without a target are errors too.
    EXPECT_EQ(ModelView().GetResourceError(), ResourceError);
    EXPECT_EQ(SkeletonView().GetResourceError(), ResourceError);
    EXPECT_EQ(AnimationClipView().GetResourceError(), ResourceError);
    // The file is valid, so the null name alone causes the error.
    EXPECT_EQ(resources.RegisterModel(chainModel.c_str(), nullptr), ResourceError);
    // Built-in lookups by a value past their enumerations find nothing.
    EXPECT_EQ(resources.GetModel(PremadeModelsEnum(9)), nullptr);
    EXPECT_EQ(resources.GetTexture(PremadeTexturesEnum(5)), nullptr);
}

TEST_F(ResourceManagerTest, ModelViewGivesTheCpuVerticesPositionFirst)
{
    ASSERT_EQ(resources.RegisterModel((k_Fixtures + "SubsetCountMismatch.zrv").c_str(), "Cube"), ResourceOk);
    const ModelView view = resources.GetModelView("Cube");
    ASSERT_EQ(view.GetResourceError(), ResourceOk);
    // Six faces of two triangles with three vertices each; no corner is shared between triangles.
    EXPECT_EQ(view.GetVertexCount(), 36u);
    EXPECT_EQ(view.GetIndexCount(), 36u);
    EXPECT_EQ(view.GetMaterialCount(), 2u);
    // The unit cube's corners are all at +-0.5, read 56 bytes apart.
    const auto* bytes = static_cast<const uint8_t*>(view.GetRawVertexData());
    ASSERT_TRUE(bytes);
    for (unsigned i = 0; i < 36; ++i)
    {
        float position[3];
        // Copied out because the view hands over untyped bytes. Vertex 35, the last one, starts at
        // byte 35 * 56 = 1960.
        std::memcpy(position, bytes + i * 56, sizeof position);
        for (float p : position)
            EXPECT_EQ(std::fabs(p), 0.5f) << i;
    }
    std::vector<Material3D> materials;
    view.GetModelMaterials(materials);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[1].Name, "Second");
    EXPECT_NEAR(view.GetModelAABB().HalfExtents.z, 0.5f, 1e-6f);
}
}

namespace
{
// A view promises 56-byte records for every model, so a skinned one has to leave out the 32 bytes
// that follow the base part in its own 88-byte records.
TEST_F(ResourceManagerTest, ModelViewGivesSkinnedModelsAs56ByteRecordsToo)
{
    ASSERT_EQ(resources.RegisterModel(chainModel.c_str(), "Chain"), ResourceOk);
    const ModelView view = resources.GetModelView("Chain");
    const Gen::SkinnedModel source = Gen::TwoBoneChainModel();
    // Must hold before the comparison, which walks both arrays by the source's count.
    ASSERT_EQ(view.GetVertexCount(), source.vertices.size());
    const auto* bytes = static_cast<const uint8_t*>(view.GetRawVertexData());
    ASSERT_TRUE(bytes);
    for (size_t i = 0; i < source.vertices.size(); ++i)
        EXPECT_EQ(std::memcmp(bytes + i * 56, &source.vertices[i].base, 56), 0) << i;
    // The mesh itself keeps the full 88-byte records for drawing and picking.
    const ZRV_CORE::Mesh* mesh = resources.GetModel("Chain")->GetMesh();
    EXPECT_EQ(std::memcmp(mesh->GetRawVertexData(), source.vertices.data(), source.vertices.size() * 88), 0);
}
}
