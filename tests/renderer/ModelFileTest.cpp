// The model file reader, the model and mesh classes and their GPU buffers.

#include "ResourceFixture.h"

#include "Shapes.h"
#include "TestFixtures.h"

#include "ZRV_Engine/DynamicModel.h"
#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/Vertex.h"

#include <cstring>

using namespace RendererTest;
using ZRV_CORE::Model;
using ZRV_Engine::Material3D;
using ZRV_Engine::ResourceOk;

namespace
{
// Checks what `resources` makes of a model file: counts, subset ranges, materials, texture names,
// bounds, and the vertex data on the CPU and the GPU. The file tests build a small model, turn it
// into bytes, sometimes alter a header or record, write it to disk, register it and read the
// result back through the model or GetModelMaterials. BufferBytes fetches a GPU buffer for
// comparison with the source vertices. Other tests take the built-in quads and the dynamic model
// by enum instead of by path; the latter is filled through a cursor that Reset sends back to 0.
class ModelFileTest : public ResourceFixture
{
protected:
    // A failed registration is reported here and then yields null, so callers assert on the
    // pointer before using it. The model stays with `resources`; callers do not delete it.
    Model* Registered(const std::string& fileName, const std::string& bytes)
    {
        const std::string path = WriteTestFile(fileName, bytes);
        EXPECT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ResourceOk);
        return resources.GetModel(path.c_str());
    }

    Model* RegisteredFixture(const char* name)
    {
        const std::string path = std::string(k_FixtureFolder) + name;
        EXPECT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ResourceOk);
        return resources.GetModel(path.c_str());
    }
};

TEST_F(ModelFileTest, SubsetHeaderThatDiffersFromTheMaterialCountStillGivesOneSubsetPerMaterial)
{
    // Two materials, "Subsets= 7", the 36 cube vertices and 36 indices.
    Model* model = RegisteredFixture("SubsetCountMismatch.zrv");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetMaterialCount(), 2u);
    EXPECT_EQ(model->GetVertexCount(), 36u);
    EXPECT_EQ(model->GetIndexCount(), 36u);
    // The array has one entry per material, so 0 and 1 are the valid indices here even though the
    // header announces 7. The two ranges meet at 18 and together cover the 36 vertices.
    const ZRV_CORE::ModelSubset* subsets = model->GetModelSubset();
    ASSERT_TRUE(subsets);
    EXPECT_EQ(subsets[0].VertexStart, 0u);
    EXPECT_EQ(subsets[0].VertexCount, 18u);
    EXPECT_EQ(subsets[1].SubsetId, 1);
    EXPECT_EQ(subsets[1].VertexStart, 18u);
    EXPECT_EQ(subsets[1].VertexCount, 18u);
    EXPECT_EQ(model->GetMesh()->VertexStride, 56u);
}

TEST_F(ModelFileTest, SkinnedFileHasNoIndicesEvenWithBytesAfterTheVertices)
{
    const std::string chain = SkinnedModelBytes(Gen::TwoBoneChainModel());
    // Three indices of 4 bytes make a complete index block as a static model would have it.
    // Reading a skinned file stops after the vertices, so the count stays 0 and no index buffer is
    // made.
    const std::string trailing = chain + "Indices= 3\n" + std::string(12, '\x01');
    for (const std::string& bytes : {chain, trailing})
    {
        Model* model = Registered(bytes.size() == chain.size() ? "Chain.zrv" : "ChainTrailing.zrv", bytes);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetVertexCount(), 36u);
        EXPECT_EQ(model->GetIndexCount(), 0u);
        EXPECT_EQ(model->GetMesh()->VertexStride, 88u);
        EXPECT_FALSE(model->GetMesh()->IndexBuffer);
        // The GPU copy holds the file's 88-byte records as they are.
        const std::vector<uint8_t> gpu = BufferBytes(model->GetMesh()->VertexBuffer);
        ASSERT_EQ(gpu.size(), 36u * 88u);
        const Gen::SkinnedModel source = Gen::TwoBoneChainModel();
        EXPECT_EQ(std::memcmp(gpu.data(), source.vertices.data(), gpu.size()), 0);
    }
}

TEST_F(ModelFileTest, HeaderCountsSkipTheByteAfterTheEqualsSign)
{
    std::vector<Gen::StaticVertex> two = {At(1, 2, 3), At(4, 5, 6)};
    std::vector<Gen::StaticVertex> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(At(float(i), 0, 0));
    struct Case
    {
        const char* name;
        std::vector<Gen::StaticVertex> vertices;
        std::string from, to;
        unsigned vertexCount, indexCount;
    } cases[] = {
        {"SpaceAfterEquals", twelve, "Vertices= 12\n", "Vertices= 12\n", 12, 12},
        // The '1' is the skipped byte, so only "2" is read.
        {"NoSpace", two, "Vertices= 2\n", "Vertices=12\n", 2, 2},
        // No '=': the index count keeps its start value 0 and nothing more is read.
        {"NoEquals", two, "Indices= 2\n", "Indices 2\n", 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SpaceAfterEquals replaces the header with itself and so runs the generated bytes
        // unchanged. In NoSpace the 2 that is left after skipping the '1' matches the two vertices
        // present, so the rest of the file still lines up.
        const std::string bytes =
            Replaced(StaticModelBytes(SoupModel(c.vertices, NamedMaterial("m"))), c.from, c.to);
        Model* model = Registered(std::string(c.name) + ".zrv", bytes);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetVertexCount(), c.vertexCount);
        EXPECT_EQ(model->GetIndexCount(), c.indexCount);
    }
    // The generated fixture says "Vertices=36": six vertices are read.
    Model* fixture = RegisteredFixture("HeaderNoSpace.zrv");
    ASSERT_TRUE(fixture);
    EXPECT_EQ(fixture->GetVertexCount(), 6u);
}

TEST_F(ModelFileTest, MaterialFieldsComeFromTheirOffsets)
{
    Gen::Material material = NamedMaterial("Painted");
    // The numbers differ from each other, so a field read from a neighbour's offset shows up, and
    // they are exact in binary, which allows the comparisons below to be exact.
    material.diffuse = {0.125f, 0.25f, 0.375f};
    material.emissive = {0.5f, 0.625f, 0.75f};
    material.opacity = 0.875f;
    material.emissiveIntensity = 3.5f;
    const std::string path =
        WriteTestFile("Painted.zrv", StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, material)));
    ASSERT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ResourceOk);
    std::vector<Material3D> materials(3);
    ASSERT_EQ(resources.GetModelMaterials(path.c_str(), materials), ResourceOk);
    ASSERT_EQ(materials.size(), 1u);
    const Material3D& m = materials[0];
    EXPECT_EQ(m.Diffuse, ZRV_Math::Vector3(0.125f, 0.25f, 0.375f));
    EXPECT_EQ(m.Emissive, ZRV_Math::Vector3(0.5f, 0.625f, 0.75f));
    EXPECT_EQ(m.Opacity, 0.875f);
    EXPECT_EQ(m.EmissiveIntensity, 3.5f);
    EXPECT_EQ(m.Roughness, 1.0f);
    EXPECT_EQ(m.Metallic, 1.0f);
    EXPECT_EQ(m.DiffuseMap, k_DefaultDiffuse);
    EXPECT_EQ(m.NormalMap, k_DefaultNormal);
    // A material in the file has five names, the last being its own, so it cannot supply all five
    // maps of the record. The roughness and metallic maps come back as these default paths.
    EXPECT_EQ(m.RoughnessMap, ".\\resources\\textures\\default\\DefaultRoughnessMap.DDS");
    EXPECT_EQ(m.MetallicMap, ".\\resources\\textures\\default\\DefaultMetallicMap.DDS");
    EXPECT_EQ(m.EmissiveMap, k_DefaultEmissive);
    EXPECT_EQ(m.Name, "Painted");
}
}

// Needs no fixture, since the rule works on strings alone. The name is edited in place: with a '?'
// the model's path plays no part, and without one the whole file name acts as the folder, so
// "a.dds" in "m.zrv" becomes "m.zrv\a.dds".
TEST(TexturePathRule, QuestionMarkPrefixIsCutAndOtherNamesHangBelowTheModelPath)
{
    struct Case
    {
        const char* name;
        const char* model;
        const char* expected;
    } cases[] = {
        {"?textures\\a.dds", "m.zrv", "textures\\a.dds"},
        {"a.dds", "m.zrv", "m.zrv\\a.dds"},
        // Only up to the first '?' goes.
        {"x?y?z.dds", "m.zrv", "y?z.dds"},
        {"?", "m.zrv", ""},
    };
    for (const Case& c : cases)
    {
        std::string name = c.name;
        ZRV_CORE::Mesh::BuildTextureName(name, c.model);
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST_F(ModelFileTest, TexturePathsFollowTheRuleAndTheFifthNameStaysVerbatim)
{
    Gen::Material material = NamedMaterial("?not\\a\\path");
    material.diffuseMap = "a.dds";
    const std::string path =
        WriteTestFile("Paths.zrv", StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, material)));
    // Path and registered name differ here: lookups go by "Paths", while the texture prefix
    // expected below still comes from the file's path.
    ASSERT_EQ(resources.RegisterModel(path.c_str(), "Paths"), ResourceOk);
    std::vector<Material3D> materials;
    ASSERT_EQ(resources.GetModelMaterials("Paths", materials), ResourceOk);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].DiffuseMap, path + "\\a.dds");
    EXPECT_EQ(materials[0].NormalMap, k_DefaultNormal);
    EXPECT_EQ(materials[0].Name, "?not\\a\\path");
}

TEST_F(ModelFileTest, MaterialTexturesAreRegisteredAndAFailedOneKeepsItsName)
{
    std::string dds, error;
    ASSERT_TRUE(Gen::WriteDds(Gen::SolidImage(4, 4, 0xFF00FF00u), {}, dds, error)) << error;
    const std::string texture = WriteTestFile("Green.DDS", dds);
    Gen::Material material = NamedMaterial("Green");
    material.diffuseMap = "?" + texture;
    // Missing maps do not fail the model: registration still returns ResourceOk, and the record
    // keeps the name with the '?' cut off.
    material.normalMap = "?missing\\normal.DDS";
    material.unusedMap = "?missing\\unused.DDS";
    material.emissiveMap = "?missing\\emissive.DDS";
    const std::string path =
        WriteTestFile("Green.zrv", StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, material)));
    ASSERT_EQ(resources.GetTexture(texture.c_str()), nullptr);
    ASSERT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ResourceOk);

    ZRV_CORE::TextureResource* diffuse = resources.GetTexture(texture.c_str());
    ASSERT_TRUE(diffuse);
    EXPECT_EQ(GpuTest::At(TextureBytes(diffuse), 4, 3, 3), GpuTest::Rgba(0, 255, 0, 255));
    EXPECT_EQ(resources.GetTexture("missing\\normal.DDS"), nullptr);
    EXPECT_EQ(resources.GetTexture("missing\\emissive.DDS"), nullptr);
    // The third name is never registered.
    EXPECT_EQ(resources.GetTexture("missing\\unused.DDS"), nullptr);
    std::vector<Material3D> materials;
    ASSERT_EQ(resources.GetModelMaterials(path.c_str(), materials), ResourceOk);
    EXPECT_EQ(materials[0].NormalMap, "missing\\normal.DDS");
}

TEST_F(ModelFileTest, MaterialTexturesAreTriedInSlotOrder)
{
    // Every map missing, the default roughness and metallic maps unregistered: each try is one line.
    resources.UnRegisterAllTextures();
    Gen::Material material = NamedMaterial("Order");
    material.diffuseMap = "?order\\1-diffuse.DDS";
    material.normalMap = "?order\\2-normal.DDS";
    material.emissiveMap = "?order\\5-emissive.DDS";
    const std::string path =
        WriteTestFile("Order.zrv", StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, material)));
    testing::internal::CaptureStderr();
    ASSERT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ResourceOk);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The default maps load (silently) between the normal and the emissive map.
    const size_t diffuse = printed.find("1-diffuse"), normal = printed.find("2-normal"),
                 emissive = printed.find("5-emissive");
    // npos is the largest size_t. Once the emissive name is found, the two comparisons below can
    // hold only if the other two names were found as well.
    ASSERT_NE(emissive, std::string::npos) << printed;
    EXPECT_LT(diffuse, normal);
    EXPECT_LT(normal, emissive);
    EXPECT_TRUE(resources.GetTexture(".\\resources\\textures\\default\\DefaultRoughnessMap.DDS"));
    EXPECT_TRUE(resources.GetTexture(".\\resources\\textures\\default\\DefaultMetallicMap.DDS"));
}

TEST_F(ModelFileTest, BoundsAreCentredOnTheCentroid)
{
    Model* model = Registered("Centroid.zrv", StaticModelBytes(SoupModel({At(0, 0, 0), At(2, 0, 0), At(0, 4, 0)},
                                                                       NamedMaterial("m"))));
    ASSERT_TRUE(model);
    const ZRV_Math::AABB box = model->GetModelAABB();
    // The origin is the mean of the vertices, (0 + 2 + 0) / 3 = 2/3 and (0 + 0 + 4) / 3 = 4/3, not
    // the middle of their extent. Each half extent is the largest distance from there: in x
    // max(2/3, 2 - 2/3) = 4/3, in y max(4/3, 4 - 4/3) = 8/3. The box therefore encloses the
    // vertices but is wider than a tight one: in x it runs from -2/3 to 2.
    EXPECT_NEAR(box.Origin.x, 2.0f / 3, 1e-6f);
    EXPECT_NEAR(box.Origin.y, 4.0f / 3, 1e-6f);
    EXPECT_EQ(box.Origin.z, 0.0f);
    EXPECT_NEAR(box.HalfExtents.x, 4.0f / 3, 1e-6f);
    EXPECT_NEAR(box.HalfExtents.y, 8.0f / 3, 1e-6f);
    EXPECT_EQ(box.HalfExtents.z, 0.0f);
}

TEST_F(ModelFileTest, StaticModelsGetAVertexBufferOfTheirVerticesAndNoIndexBuffer)
{
    const Gen::StaticModel cube = Gen::MakeCube(2.0f, NamedMaterial("Cube"));
    Model* model = Registered("Cube2.zrv", StaticModelBytes(cube));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetIndexCount(), cube.indices.size());
    // The index count is kept from the file, but the indices are not uploaded, so the GPU side
    // consists of the vertices alone.
    EXPECT_FALSE(model->GetMesh()->IndexBuffer);
    const std::vector<uint8_t> gpu = BufferBytes(model->GetMesh()->VertexBuffer);
    ASSERT_EQ(gpu.size(), cube.vertices.size() * 56);
    EXPECT_EQ(std::memcmp(gpu.data(), cube.vertices.data(), gpu.size()), 0);
    // The CPU copy stays for callers that read vertices.
    EXPECT_EQ(std::memcmp(model->GetMesh()->GetRawVertexData(), cube.vertices.data(), gpu.size()), 0);
}

TEST_F(ModelFileTest, BuiltInQuadsHoldFourVerticesAndSixIndices)
{
    struct Case
    {
        ZRV_Engine::PremadeModelsEnum which;
        float h;
    } cases[] = {{ZRV_Engine::PremadeBillboard, 1.0f}, {ZRV_Engine::PremadeBillboardHalf, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.h);
        Model* quad = resources.GetModel(c.which);
        ASSERT_TRUE(quad);
        EXPECT_EQ(quad->GetVertexCount(), 4u);
        EXPECT_EQ(quad->GetIndexCount(), 6u);
        EXPECT_EQ(quad->GetMesh()->VertexStride, 56u);
        const std::vector<uint8_t> vertexBytes = BufferBytes(quad->GetMesh()->VertexBuffer);
        ASSERT_EQ(vertexBytes.size(), 4u * 56u);
        // Corners run top left, top right, bottom right, bottom left, each as x, y, z, u, v, with
        // v growing downwards. These 5 floats are the first 20 of a vertex's 56 bytes; the rest is
        // not compared.
        const float expected[4][5] = {
            {-c.h, c.h, 0, 0, 0}, {c.h, c.h, 0, 1, 0}, {c.h, -c.h, 0, 1, 1}, {-c.h, -c.h, 0, 0, 1}};
        for (int v = 0; v < 4; ++v)
        {
            float got[5];
            std::memcpy(got, vertexBytes.data() + v * 56, sizeof got);
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(got[k], expected[v][k]) << "vertex " << v << " float " << k;
        }
        const std::vector<uint8_t> indexBytes = BufferBytes(quad->GetMesh()->IndexBuffer);
        ASSERT_EQ(indexBytes.size(), 24u);
        uint32_t indices[6];
        std::memcpy(indices, indexBytes.data(), sizeof indices);
        // The triangles 3-2-0 and 2-1-0 share the diagonal from 2 to 0 and run the same way round,
        // counter-clockwise with x to the right and y up. Swapping two indices of one triangle
        // would turn it over.
        EXPECT_EQ(std::vector<uint32_t>(indices, indices + 6), (std::vector<uint32_t>{3, 2, 0, 2, 1, 0}));
        const ZRV_Math::AABB box = quad->GetModelAABB();
        EXPECT_EQ(box.Origin, ZRV_Math::Vector3(0, 0, 0));
        EXPECT_EQ(box.HalfExtents, ZRV_Math::Vector3(c.h, c.h, 0));
    }
}

TEST_F(ModelFileTest, CopyMaterialDataReplacesRecordsAndOwnedCopies)
{
    Gen::StaticModel source = SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, NamedMaterial("First"));
    source.materials.push_back(NamedMaterial("Second"));
    source.subsets.push_back({1, 3, 0});
    Model* model = Registered("TwoMaterials.zrv", StaticModelBytes(source));
    ASSERT_TRUE(model);

    std::vector<Material3D> records(5);
    model->CopyMaterialData(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Name, "First");
    EXPECT_EQ(records[1].Name, "Second");

    // The pointer form deletes what it held (the address-sanitizer build sees a leak otherwise).
    std::vector<Material3D*> owned = {new Material3D, new Material3D, new Material3D};
    model->CopyMaterialData(owned);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[1]->Name, "Second");
    // The pointers lead to copies and not into the model's own array, so the caller has to delete
    // them, and doing so leaves the model's materials alone.
    EXPECT_NE(owned[0], model->GetMaterials());
    for (Material3D* m : owned)
        delete m;
}

TEST_F(ModelFileTest, SubsetRangesAreClampedToTheVertices)
{
    Gen::StaticModel source = SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, NamedMaterial("m"));
    source.materials.push_back(NamedMaterial("n"));
    source.subsets.push_back({1, 0, 0});
    std::string bytes = StaticModelBytes(source);
    // Subset records follow "Subsets= 2\n": {0, 0, 3} then {1, 0, 0}; make them reach past the end.
    const size_t at = bytes.find("Subsets= 2\n") + 11;
    // The first range starts at 1, so of its 50 vertices 3 - 1 = 2 remain. The second starts at 9,
    // which is pulled back to 3, the vertex count, and leaves nothing.
    const ZRV_CORE::ModelSubset wide[2] = {{0, 1, 50}, {1, 9, 1}};
    // Overwrites both records with the same number of bytes, so the data behind them keeps its
    // place. This relies on ModelSubset having the same layout as a record in the file.
    bytes.replace(at, sizeof wide, reinterpret_cast<const char*>(wide), sizeof wide);
    Model* model = Registered("WideSubsets.zrv", bytes);
    ASSERT_TRUE(model);
    const ZRV_CORE::ModelSubset* subsets = model->GetModelSubset();
    EXPECT_EQ(subsets[0].VertexStart, 1u);
    EXPECT_EQ(subsets[0].VertexCount, 2u);
    EXPECT_EQ(subsets[1].VertexStart, 3u);
    EXPECT_EQ(subsets[1].VertexCount, 0u);
}

TEST_F(ModelFileTest, DynamicModelWritesTrianglesAtItsCursorAndResets)
{
    auto* dynamic = static_cast<ZRV_CORE::DynamicModel*>(resources.GetModel(ZRV_Engine::PremadeDynamic));
    ASSERT_TRUE(dynamic);
    // This is the fixed capacity, 44000 triangles, and not the number of vertices written, which
    // GetCursor gives.
    EXPECT_EQ(dynamic->GetVertexCount(), 132000u);
    EXPECT_EQ(BufferBytes(dynamic->GetBufferResource()).size(), 132000u * 56u);
    auto shard = [](float k) {
        ZRV_Engine::ShardVertex v;
        v.Position = {k, k + 1, k + 2};
        v.TexCoord = {k / 10, k / 20};
        v.Normal = {0, 0, k};
        return v;
    };
    // Each vertex gets its own number from 1 to 9 (t = 1 gives 4, 5, 6), so one written to the
    // wrong slot shows up below.
    for (int t = 0; t < 3; ++t)
        ASSERT_TRUE(dynamic->AddTriangle(shard(3 * t + 1.0f), shard(3 * t + 2.0f), shard(3 * t + 3.0f)));
    EXPECT_EQ(dynamic->GetCursor(), 9u);
    const auto* vertices = static_cast<const ZRV_CORE::Vertex*>(dynamic->GetMesh()->GetRawVertexData());
    for (int i = 0; i < 9; ++i)
    {
        const float k = i + 1.0f;
        EXPECT_EQ(vertices[i].Position, ZRV_Math::Vector3(k, k + 1, k + 2)) << i;
        EXPECT_EQ(vertices[i].TexCoord.x, k / 10) << i;
        EXPECT_EQ(vertices[i].TexCoord.y, k / 20) << i;
        EXPECT_EQ(vertices[i].Normal, ZRV_Math::Vector3(0, 0, k)) << i;
    }
    EXPECT_EQ(vertices[9].Position, ZRV_Math::Vector3(0, 0, 0));
    dynamic->Reset();
    EXPECT_EQ(dynamic->GetCursor(), 0u);
    // Reset moves the cursor back but leaves the old vertices in memory, so what lies past the
    // cursor may be stale. Vertex 8 was written with k = 9, hence (9, 10, 11).
    EXPECT_EQ(vertices[8].Position, ZRV_Math::Vector3(9, 10, 11));
}

TEST_F(ModelFileTest, DynamicModelRefusesTheTriangleThatWouldPassItsCapacity)
{
    auto* dynamic = static_cast<ZRV_CORE::DynamicModel*>(resources.GetModel(ZRV_Engine::PremadeDynamic));
    ASSERT_TRUE(dynamic);
    const ZRV_Engine::ShardVertex v;
    // 44000 triangles of 3 vertices fill the 132000 slots exactly, so the last one must still be
    // accepted.
    for (int t = 0; t < 44000; ++t)
        ASSERT_TRUE(dynamic->AddTriangle(v, v, v)) << t;
    EXPECT_EQ(dynamic->GetCursor(), 132000u);
    // Vertex 132001 would not fit.
    EXPECT_FALSE(dynamic->AddTriangle(v, v, v));
    // A refused triangle does not advance the cursor, not even by the vertices before the failing
    // one, and Reset makes room again.
    EXPECT_EQ(dynamic->GetCursor(), 132000u);
    dynamic->Reset();
    EXPECT_TRUE(dynamic->AddTriangle(v, v, v));
}
