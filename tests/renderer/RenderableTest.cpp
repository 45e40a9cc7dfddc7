/*
 * Checks the values that scene objects derive from what callers set: world boxes, normal matrices,
 * shadow projections, decoded text, packed colours and sort order. Most tests use the objects
 * alone, without a running renderer, so a model has no mesh and its box is a single point. The
 * last test runs inside RendererFixture because it needs a registered model whose real box and
 * materials can be looked up by name. A shared theme is that repeating a setter must not compound
 * its effect.
 */
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/TextManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace RendererTest
{
using namespace ZRV_Engine;

namespace
{
// Compares centre and half extents with a small tolerance, because boxes pass through matrix
// arithmetic.
void ExpectBox(const AABB& box, const Vector3& origin, const Vector3& half)
{
    EXPECT_NEAR(box.Origin.x, origin.x, 1e-5f);
    EXPECT_NEAR(box.Origin.y, origin.y, 1e-5f);
    EXPECT_NEAR(box.Origin.z, origin.z, 1e-5f);
    EXPECT_NEAR(box.HalfExtents.x, half.x, 1e-5f);
    EXPECT_NEAR(box.HalfExtents.y, half.y, 1e-5f);
    EXPECT_NEAR(box.HalfExtents.z, half.z, 1e-5f);
}

// True only if no element is infinite or NaN; isfinite rejects both.
bool Finite(const Matrix4& m)
{
    for (float e : m.Elements)
        if (!std::isfinite(e))
            return false;
    return true;
}
}

TEST(RenderModelBox, ASecondSetWorldMatrixStartsAgainFromTheModelsOwnBox)
{
    const Matrix4 move = Matrix4::Translate(Vector3(3, -2, 5));
    RenderModel3D model;
    model.SetWorldMatrix(move);
    // The same move applied twice must not add up. If the second call started from the box already
    // moved, the centre would be (6, -4, 10).
    model.SetWorldMatrix(move);
    ExpectBox(model.GetAABB(), {3, -2, 5}, {0, 0, 0});
    RenderModelTexture sprite;
    sprite.SetWorldMatrix(move);
    sprite.SetWorldMatrix(move);
    ExpectBox(sprite.GetAABB(), {3, -2, 5}, {0, 0, 0});
    // Going back to the identity restores the starting box, so the original is kept apart from the
    // moved one.
    model.SetWorldMatrix(Matrix4());
    ExpectBox(model.GetAABB(), {0, 0, 0}, {0, 0, 0});
}

TEST(RenderModelBox, TheNormalMatrixIsTheTransposedInverse)
{
    RenderModel3D model;
    // The combined matrix scales first and then moves. Its inverse has scales 1/2, 1/4 and 1/8 and
    // offsets -1/2, -2/4 and -3/8; transposing puts those offsets in the bottom row, as expected
    // below.
    model.SetWorldMatrix(Matrix4::Translate(Vector3(1, 2, 3)) * Matrix4::Scale(Vector3(2, 4, 8)));
    const Matrix4 expected(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1);
    EXPECT_EQ(model.GetNormalMatrix(), expected);
}

TEST(RenderModelName, AnUnknownNameEmptiesTheNameAndKeepsMaterialsAndBox)
{
    RenderModel3D model;
    Material3D material;
    material.Name = "kept";
    model.GetMaterialData().push_back(new Material3D(material));
    model.SetWorldMatrix(Matrix4::Translate(Vector3(1, 1, 1)));
    const AABB before = model.GetAABB();
    // The cast gives null the same type as the literals; a bare nullptr in the braced list would
    // not compile.
    for (const char* name : {"resources\\models\\nothing.zrv", "", static_cast<const char*>(nullptr)})
    {
        model.SetModelName(name);
        // The name reads back as an empty string and not as null, even after null was passed in.
        EXPECT_STREQ(model.GetModelName(), "");
        ASSERT_EQ(model.GetMaterialData().size(), 1u);
        EXPECT_EQ(model.GetMaterialData()[0]->Name, "kept");
        ExpectBox(model.GetAABB(), before.Origin, before.HalfExtents);
    }
    RenderModelShard shard;
    shard.SetModelName("nothing");
    EXPECT_STREQ(shard.GetModelName(), "");
    shard.AddTriangle({}, {}, {});
    // The count is in corners, not triangles: one triangle gives 3.
    EXPECT_EQ(shard.GetShardCount(), 3u);
    shard.Clear();
    EXPECT_EQ(shard.GetShardCount(), 0u);
}

// A light five units above the origin pointing straight down. No setter here turns shadows on, so
// each test decides when the matrices are first computed.
class SpotShadow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Light.SetPosition(Vector3(0, 5, 0));
        m_Light.SetLightDirection(Vector3(0, -1, 0));
        m_Light.SetRadiusRange(20.0f);
        // The setter takes an angle in radians despite its name: 1.0471976 is a third of pi, or 60
        // degrees, and it serves as the full field of view of the shadow projection.
        m_Light.SetCosOuterAngle(1.0471976f);
    }
    RenderSpotLight m_Light;
};

TEST_F(SpotShadow, SettingTheCasterFlagRecomputesEvenWhenFalse)
{
    // Position, direction, range and angle have all been set, yet the projection is still the
    // identity. Until the caster flag is first set, nothing is computed.
    EXPECT_EQ(m_Light.GetLightProjectionMatrix(), Matrix4());
    m_Light.SetShadowCaster(false);
    const Matrix4 projection = m_Light.GetLightProjectionMatrix();
    const float* e = projection.Elements;
    // fov 60 degrees, aspect 1, near 0.1, far 20.
    EXPECT_NEAR(e[0], 1.7320508f, 1e-5f);
    // The cotangent of half the field of view: 1 / tan(30 degrees) = 1.7320508, equal on both axes
    // because the aspect is 1.
    EXPECT_NEAR(e[5], 1.7320508f, 1e-5f);
    EXPECT_NEAR(e[10], 20.0f / (0.1f - 20.0f), 1e-5f);
    EXPECT_NEAR(e[11], 0.1f * 20.0f / (0.1f - 20.0f), 1e-5f);
    // The bottom row is (0, 0, -1, 0), so w becomes -z and points in front of the light have
    // negative z in view space.
    EXPECT_FLOAT_EQ(e[14], -1.0f);
    EXPECT_FLOAT_EQ(e[15], 0.0f);
    // The view looks down from (0, 5, 0): that point maps to the origin.
    const Vector3 eye = m_Light.GetLightViewMatrix() * Vector3(0, 5, 0);
    EXPECT_NEAR(eye.LengthSq(), 0.0f, 1e-8f);
    const Vector3 below = m_Light.GetLightViewMatrix() * Vector3(0, 0, 0);
    // The origin lies five units along the view direction, which is why z is -5 and not 5.
    EXPECT_NEAR(below.z, -5.0f, 1e-5f);
}

TEST_F(SpotShadow, ChangingTheRangeAloneKeepsTheShadowProjection)
{
    m_Light.SetShadowCaster(true);
    const Matrix4 before = m_Light.GetLightProjectionMatrix();
    // Changing the range or the inner angle does not refresh the matrices. The projection stays at
    // the old range until a setter that recomputes is called, such as SetPosition below, which
    // then picks up the 50.
    m_Light.SetRadiusRange(50.0f);
    EXPECT_EQ(m_Light.GetLightProjectionMatrix(), before);
    m_Light.SetCosInnerAngle(0.5f);
    EXPECT_EQ(m_Light.GetLightProjectionMatrix(), before);
    m_Light.SetPosition(Vector3(0, 6, 0));
    // Going from range 20 to 50 moves this element from about -1.00503 to -1.00200, well outside
    // the tolerance, so a stale matrix would be noticed.
    EXPECT_NEAR(m_Light.GetLightProjectionMatrix().Elements[10], 50.0f / (0.1f - 50.0f), 1e-5f);
}

TEST_F(SpotShadow, ConesAndRangesWithoutAProjectionAreClampedToFiniteOnes)
{
    struct Case
    {
        const char* name;
        float outer, range;
    };
    // Each row would break the projection formula if used as it is: a zero angle divides by
    // tan(0), an angle of pi or more is no perspective cone, and a far distance at the near plane
    // of 0.1 makes near - far zero.
    const Case cases[] = {
        {"closed cone", 0.0f, 20.0f},
        {"negative cone", -1.0f, 20.0f},
        {"half space", std::numbers::pi_v<float>, 20.0f},
        {"beyond half space", 4.0f, 20.0f},
        {"range at the near plane", 1.0f, 0.1f},
        {"no range", 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        m_Light.SetRadiusRange(c.range);
        m_Light.SetCosOuterAngle(c.outer);
        // Set last, because this call computes the matrices from the range and angle given above.
        m_Light.SetShadowCaster(true);
        EXPECT_TRUE(Finite(m_Light.GetLightProjectionMatrix())) << c.name;
        for (const Plane& plane : m_Light.GetShadowFrustum().Planes)
            EXPECT_TRUE(std::isfinite(plane.a) && std::isfinite(plane.d)) << c.name;
        // Clamping applies to the projection only; the getter must still return exactly what the
        // caller set.
        EXPECT_FLOAT_EQ(m_Light.GetCosOuterAngle(), c.outer) << c.name;
    }
}

// Malformed input never fails. It turns into U+FFFD marks, and decoding goes on with the next
// usable byte.
TEST(RenderText, NarrowTextIsDecodedAsUtf8)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::wstring expected;
    };
    // Bytes C3 A9 decode to (3 << 6) | 0x29 = 0xE9. A sequence cut short, such as E2 82, gives one
    // mark for the whole valid prefix. In E0 80 AF the second byte cannot follow E0, so each byte
    // gets its own mark, three in all. The four-byte rows expect one wchar_t per code point, which
    // needs a 32-bit wchar_t. The euro literal is split so that the 5 is not read as part of the
    // hex escape.
    const Case cases[] = {
        {"ascii", "Score 10", L"Score 10"},
        {"two bytes", "caf\xC3\xA9", L"caf\u00E9"},
        {"three bytes", "\xE2\x82\xAC" "5", L"\u20AC5"},
        {"four bytes", "\xF0\x9F\x8E\xB5", std::wstring(1, wchar_t(0x1F3B5))},
        {"lone continuation", "a\x80z", L"a\uFFFDz"},
        {"cut short at the end", "ab\xE2\x82", L"ab\uFFFD"},
        {"cut short by ascii", "\xC3z", L"\uFFFDz"},
        {"overlong of two bytes", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"overlong of three bytes", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
        {"overlong of four bytes", "\xF0\x8F\xBF\xBF", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"past the range", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"highest code point", "\xF4\x8F\xBF\xBF", std::wstring(1, wchar_t(0x10FFFF))},
        {"invalid lead byte", "\xFF!", L"\uFFFD!"},
        {"empty", "", L""},
    };
    for (const Case& c : cases)
    {
        RenderTextObject text;
        text.SetText(c.text);
        text.SetFont(c.text);
        EXPECT_EQ(text.GetText(), c.expected) << c.name;
        EXPECT_EQ(text.GetFont(), c.expected) << c.name;
    }
}

TEST(RenderText, PositionsMapFromDeviceCoordinatesToWindowPixels)
{
    struct Case
    {
        Vector2 position, pixel;
    };
    // x maps to (x + 1) / 2 * width and y to (1 - y) / 2 * height, since device y points up and
    // window y points down. So (0.5, 0.5) gives 1.5 / 2 * 1280 = 960 and 0.5 / 2 * 720 = 180.
    const Case cases[] = {{{0, 0}, {640, 360}}, {{-1, 1}, {0, 0}}, {{1, -1}, {1280, 720}}, {{0.5f, 0.5f}, {960, 180}}};
    for (const Case& c : cases)
    {
        const Vector2 pixel = ZRV_CORE::TextManager::PixelPosition(c.position, 1280, 720);
        EXPECT_FLOAT_EQ(pixel.x, c.pixel.x);
        EXPECT_FLOAT_EQ(pixel.y, c.pixel.y);
    }
}

TEST(RenderText, ColourPacksAsAlphaBlueGreenRed)
{
    // Red sits in the lowest byte and alpha is always full. Components are cut off, not rounded:
    // 0.5 * 255 = 127.5 becomes 0x7F, and 0.999 * 255 = 254.7 becomes 0xFE.
    EXPECT_EQ(ZRV_CORE::TextManager::VecColorToHex(Vector3(1.0f, 0.5f, 0.0f)), 0xFF007FFFu);
    EXPECT_EQ(ZRV_CORE::TextManager::VecColorToHex(Vector3(0.0f, 0.0f, 1.0f)), 0xFFFF0000u);
    EXPECT_EQ(ZRV_CORE::TextManager::VecColorToHex(Vector3(0.999f, 0.0f, 0.0f)), 0xFF0000FEu);
}

TEST(RenderText, ComponentsOutsideZeroToOneAreClampedAndStayInTheirChannel)
{
    struct Case
    {
        Vector3 colour;
        unsigned packed;
    };
    // Without clamping, 2.0 would give 510, or 0x1FE, and its top bit would spill into green. NaN
    // has to be handled as well and counts as 0, so the last row keeps only its blue.
    const Case cases[] = {{{2.0f, 0.0f, 0.0f}, 0xFF0000FFu},
                          {{-1.0f, 0.0f, 0.0f}, 0xFF000000u},
                          {{0.0f, 1.5f, -0.25f}, 0xFF00FF00u},
                          {{std::nanf(""), 0.0f, 1.0f}, 0xFFFF0000u}};
    for (const Case& c : cases)
        EXPECT_EQ(ZRV_CORE::TextManager::VecColorToHex(c.colour), c.packed) << c.colour.x << " " << c.colour.y;
}

TEST(RenderTextureNames, AreCopiedSoTemporariesCanBePassed)
{
    RenderModelUI ui;
    RenderSkyBoxModel sky;
    // An unset texture name is null, and setting null brings that state back. This differs from
    // model names, which read back as an empty string.
    EXPECT_EQ(ui.GetTextureName(), nullptr);
    EXPECT_EQ(sky.GetTextureName(), nullptr);
    {
        // The string is overwritten and then destroyed at the end of the block, so an object that
        // had kept only the pointer would fail the checks that follow.
        std::string name = "resources\\textures\\Button.dds";
        ui.SetTextureName(name.c_str());
        sky.SetTextureName(name.c_str());
        name.assign(name.size(), 'x');
    }
    EXPECT_STREQ(ui.GetTextureName(), "resources\\textures\\Button.dds");
    EXPECT_STREQ(sky.GetTextureName(), "resources\\textures\\Button.dds");
    ui.SetTextureName(nullptr);
    EXPECT_EQ(ui.GetTextureName(), nullptr);
}

TEST(RenderLights, PointLightVolumeAndSharedDirectionalSettings)
{
    RenderPointLight light;
    light.SetPosition(Vector3(1, 2, 3));
    light.SetRadiusRange(4.0f);
    // The light volume is scaled by the range and placed at the position: 4 on the diagonal, with
    // the translation (1, 2, 3) in the last column.
    EXPECT_EQ(light.GetWorldMatrix(), Matrix4(4, 0, 0, 1, 0, 4, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1));

    // These settings are static and shared by all directional lights, so the expected defaults
    // hold only if nothing earlier in the process has changed them.
    EXPECT_FLOAT_EQ(RenderDirectionalLight::GetSSAOPower(), 3.0f);
    EXPECT_EQ(RenderDirectionalLight::GetGodRaySampleCount(), 100u);
    EXPECT_FLOAT_EQ(RenderDirectionalLight::GetBloomThreshold(), 0.75f);
    ZRV_CORE::RenderDataManager data;
    data.CreateRenderDataManager(64, 48, 1, 100);
    const int handle = data.AddRenderable(rt_DirectionalLight);
    // Set while a light exists and read after it is removed, which shows that the value belongs to
    // the class and not to the light.
    RenderDirectionalLight::SetFogColor(Vector3(0.1f, 0.2f, 0.3f));
    data.RemoveRenderable(rt_DirectionalLight, handle);
    EXPECT_FLOAT_EQ(RenderDirectionalLight::GetFogColor().z, 0.3f);
    // Static state outlives the test, so the colour is put back to zero for whatever runs next in
    // the process.
    RenderDirectionalLight::SetFogColor(Vector3());
}

TEST(RenderEmitterBounds, FollowThePositionAndTheShapeOfTheEmitter)
{
    RenderEmitter emitter;
    // A new emitter already has a box of half size 10 around the origin, so it has bounds before
    // any shape is set.
    ExpectBox(emitter.GetAABB(), {0, 0, 0}, {10, 10, 10});
    EXPECT_EQ(emitter.GetResourceId(), -1);
    EXPECT_EQ(emitter.GetEmissionMod(), 1u);
    EXPECT_FLOAT_EQ(emitter.GetDamping(), 1.0f);
    emitter.SetWorldMatrix(Matrix4::Translate(Vector3(4, 5, 6)));
    emitter.SetRadius(2.0f);
    ExpectBox(emitter.GetAABB(), {4, 5, 6}, {2, 2, 2});
    emitter.SetHalfSize(Vector3(1, 2, 3));
    ExpectBox(emitter.GetAABB(), {4, 5, 6}, {1, 2, 3});
    // The half size for a line is half its largest extent along one axis, used on all three axes.
    // The differences are 2, 6 and 1, giving 3. The box stays centred on the emitter's position,
    // not on the middle of the line.
    emitter.SetLine(Vector3(0, 0, 0), Vector3(2, -6, 1));
    ExpectBox(emitter.GetAABB(), {4, 5, 6}, {3, 3, 3});
    // Only the start moves, and the end stays at (2, -6, 1). The largest difference is now 9 - 1 =
    // 8, so the half size grows to 4.
    emitter.SetStartPoint(Vector3(2, -6, 9));
    ExpectBox(emitter.GetAABB(), {4, 5, 6}, {4, 4, 4});
}

TEST(RenderModel2DOrder, SortsByTheWorldZTranslation)
{
    RenderModelTexture nearer, farther;
    nearer.SetWorldMatrix(Matrix4::Translate(Vector3(9, 9, -1)));
    farther.SetWorldMatrix(Matrix4::Translate(Vector3(0, 0, 2)));
    EXPECT_TRUE(RenderModel2D::SortRenderModel2D(&nearer, &farther));
    EXPECT_FALSE(RenderModel2D::SortRenderModel2D(&farther, &nearer));
    // An object must not sort before itself: std::sort requires a strict ordering, and a
    // comparison that accepts equals would break it.
    EXPECT_FALSE(RenderModel2D::SortRenderModel2D(&nearer, &nearer));
}
}

#include "RendererFixture.h"

namespace RendererTest
{
// Uses the cube, whose own box has half size 0.5, so each expected box follows directly from the
// current matrix.
TEST_F(RendererFixture, AModelRenderableTakesTheRegisteredModelsBoxUnderEachWorldMatrix)
{
    const char* name = "resources\\models\\default\\Cube.zrv";
    ASSERT_EQ(Api().ResourceAPI.RegisterModel(name, name), ZRV_Engine::ResourceOk);
    const int handle = Api().ModelAPI.AddRenderable(ZRV_Engine::rt_Model3D);
    auto* model = static_cast<ZRV_Engine::RenderModel3D*>(Api().ModelAPI.GetRenderable(ZRV_Engine::rt_Model3D, handle));
    const Matrix4 first = Matrix4::Translate(Vector3(4, 0, 0)) * Matrix4::Scale(Vector3(2, 2, 2));
    // The matrix is set before the name on purpose. Naming the model must place the new box under
    // the matrix already in force: half size 0.5 * 2 = 1, centred at x = 4.
    model->SetWorldMatrix(first);
    model->SetModelName(name);
    EXPECT_STREQ(model->GetModelName(), name);
    ASSERT_EQ(model->GetMaterialData().size(), 1u);
    EXPECT_EQ(model->GetMaterialData()[0]->Name, "initialShadingGroup2");
    ExpectBox(model->GetAABB(), {4, 0, 0}, {1, 1, 1});
    // Each new matrix places the model's own unit box again.
    model->SetWorldMatrix(first);
    model->SetWorldMatrix(Matrix4::Translate(Vector3(0, 3, 0)));
    ExpectBox(model->GetAABB(), {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    // Called every frame with the same name, nothing compounds either.
    model->SetModelName(name);
    model->SetModelName(name);
    ExpectBox(model->GetAABB(), {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    // Naming the model again must not append a second copy of its material.
    EXPECT_EQ(model->GetMaterialData().size(), 1u);
    // A failed lookup clears the name but keeps the last material and box, so the name is what
    // tells a caller that no model was found.
    model->SetModelName("resources\\models\\default\\Missing.zrv");
    EXPECT_STREQ(model->GetModelName(), "");
    EXPECT_EQ(model->GetMaterialData().size(), 1u);
    ExpectBox(model->GetAABB(), {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    // A name held as a string is looked up the same way.
    model->SetModelName(std::string(name));
    EXPECT_STREQ(model->GetModelName(), name);
    model->SetModelName(std::string("resources\\models\\default\\Missing.zrv"));
    EXPECT_STREQ(model->GetModelName(), "");
}
}
