/*
 * Pins down the scene-rendering components: what they register with reflection, their defaults and
 * copies, how lights are driven and classified, how the camera moves, how a model keeps its
 * materials and how the animation clock steps. Registration, camera and clock are table-driven,
 * with one named test per row, so a new case is usually one more row. Most other tests build
 * components directly on the stack, without an entity, and read their fields back. The helpers at
 * the top compare vectors and read names out of the reflection data.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Core_TriggerAttr.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Core/SceneRendering/Core_CDirectionalLight.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CModelDeformer.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/SceneRendering/Core_CSpotLight.h"
#include "Core/SceneRendering/Core_SLighting.h"
#include "Core/SceneRendering/Core_SRendering.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "CoreTestFixture.h"
#include "RegistrationProbe.h"
#include "Reflection/Arguments.h"
#include "Reflection/Constructor.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/SerializableAttr.h"
#include "Reflection/Serialization.h"
#include "Util/Object.h"

namespace Vireo::Test
{
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Pi = 3.14159265358979f;

// Compares each axis with an absolute tolerance of 1e-5, because turns by k_Pi / 2 do not give
// exact zeros: the cosine comes out near -4e-8 in float. The text tells apart the several vectors
// one test compares.
void ExpectNear(const Vector3& expected, const Vector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

Handle<Class> ClassNamed(const std::string& name)
{
    return Reflection::GetType(name).DynamicCast<Class>();
}

// Keeps registration order and drops named fields that are not properties. Inherited ones are not
// listed: the row for CPointLight expects just "Radius", though its base CLight registers "Color"
// and "Intensity".
std::vector<std::string> OwnPropertyNames(const Class& type)
{
    std::vector<std::string> names;
    for (const auto& field : type.GetNamedFields())
    {
        if (field.DynamicCast<MemberProperty>().IsValid())
            names.push_back(field->GetName());
    }
    return names;
}
}

using SceneComponentsTest = CoreFixture;

// One expected registration. Unlike the table for the logic types, each row here must have exactly
// one base class and a registered destructor.
struct RegistrationCase
{
    const char* type;
    const char* base;
    // Argument counts in registration order. The {0, 1, 1, 2, 3} of CPointLight holds two
    // different constructors that take one argument.
    std::vector<std::size_t> arities;
    std::vector<std::string> properties;
};

class ComponentRegistrationTest : public CoreFixture, public ::testing::WithParamInterface<RegistrationCase>
{
};

TEST_P(ComponentRegistrationTest, NamesBaseConstructorsAndPropertyOrder)
{
    const RegistrationCase& c = GetParam();
    const Handle<Class> type = ClassNamed(c.type);
    ASSERT_TRUE(type.IsValid());
    const std::vector<Handle<Class>> bases = type->GetBaseClasses();
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ(c.base, bases[0]->GetName());
    // Both lists are compared whole, so an extra, missing or reordered entry fails. CLight expects
    // no constructors at all, yet must still register its destructor.
    EXPECT_EQ(c.arities, ConstructorArities(*type));
    EXPECT_EQ(c.properties, OwnPropertyNames(*type));
    EXPECT_TRUE(type->GetDestructor().IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    SceneRendering, ComponentRegistrationTest,
    ::testing::Values(
        RegistrationCase{"CLight", "Component", {}, {"Color", "Intensity"}},
        RegistrationCase{"CPointLight", "CLight", {0, 1, 1, 2, 3}, {"Radius"}},
        RegistrationCase{"CEdgeLight", "CLight", {0, 1, 1, 2, 3}, {"Radius"}},
        RegistrationCase{"CDirectionalLight", "CLight", {0, 1, 1, 2, 3}, {"Direction"}},
        RegistrationCase{"CSpotLight",
                         "CLight",
                         {0, 1, 1, 2, 3, 4, 6, 7, 8},
                         {"Direction", "Falloff", "InnerAngle", "OuterAngle", "Range", "ShadowCaster"}},
        RegistrationCase{"CModelDeformer", "Component", {0, 1}, {"Offset", "Strength"}},
        RegistrationCase{"CCamera", "Component", {0, 1}, {"Position", "Forward", "Up", "Right"}},
        RegistrationCase{"CModel",
                         "Component",
                         {0, 1},
                         {"Visible", "Deformable", "Materializable", "MaterializerID", "Model"}},
        RegistrationCase{"CAnimationController",
                         "Component",
                         {0, 1},
                         {"PlaybackSpeed", "Loop", "Playing", "CurrentAnimation", "Skeleton", "CurrentPosition",
                          "LoopStartPosition", "LoopEndPosition"}}),
    [](const ::testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.type); });

TEST_F(SceneComponentsTest, DefaultsOfTheLightsDeformerAndController)
{
    const CPointLight point;
    const CEdgeLight edge;
    const CDirectionalLight directional;
    const CSpotLight spot;
    // Colour and intensity live in CLight, so one loop over base pointers covers all four kinds of
    // light.
    for (const CLight* light : std::vector<const CLight*>{&point, &edge, &directional, &spot})
    {
        ExpectNear(Vector3(1, 1, 1), light->Color, "colour");
        EXPECT_EQ(1.0f, light->Intensity);
    }
    EXPECT_EQ(1.0f, point.Radius);
    EXPECT_EQ(1.0f, edge.Radius);
    ExpectNear(Vector3(0, 0, -1), directional.Direction, "directional");
    ExpectNear(Vector3(0, 0, -1), spot.Direction, "spot");
    EXPECT_EQ(1.0f, spot.Falloff);
    // The angles are in radians: 0.7853982 is pi / 4, or 45 degrees, and the outer angle 1.0471976
    // is pi / 3, or 60 degrees.
    EXPECT_FLOAT_EQ(0.7853982f, spot.InnerAngle);
    EXPECT_FLOAT_EQ(1.0471976f, spot.OuterAngle);
    EXPECT_EQ(1.0f, spot.Range);
    EXPECT_FALSE(spot.ShadowCaster);

    const CModelDeformer deformer;
    ExpectNear(Vector3(0, 0, 0), deformer.Offset, "offset");
    EXPECT_EQ(1.0f, deformer.Strength);

    const CAnimationController controller;
    EXPECT_EQ(1.0f, controller.PlaybackSpeed);
    EXPECT_TRUE(controller.Loop);
    EXPECT_FALSE(controller.Playing);
    EXPECT_FALSE(controller.GetCurrentAnimation().IsValid());
    EXPECT_TRUE(controller.GetAnimations().empty());
    EXPECT_EQ(0.0f, controller.GetCurrentPosition());
}

TEST_F(SceneComponentsTest, RegisteredConstructorsTakeLeadingArgumentsAndDefaultTheRest)
{
    const Handle<Class> spotType = ClassNamed("CSpotLight");
    Vector3 direction(0, -1, 0);
    float falloff = 3.0f;
    // The registration table lists a single two-argument constructor for CSpotLight, so the body
    // below runs for that one and skips the rest.
    for (const auto& constructor : spotType->GetConstructors())
    {
        if (constructor->GetArgumentTypes().size() != 2)
            continue;
        // Construct builds the object in memory supplied by the caller, so the buffer must have
        // the size and alignment of a CSpotLight.
        alignas(16) unsigned char memory[sizeof(CSpotLight)];
        Arguments arguments;
        // A RefVariant refers to the variable it is given, so direction and falloff are named
        // locals that outlive the call.
        arguments.Add(RefVariant(direction));
        arguments.Add(RefVariant(falloff));
        ASSERT_TRUE(constructor->Construct(arguments, memory));
        auto* spot = reinterpret_cast<CSpotLight*>(memory);
        ExpectNear(direction, spot->Direction, "direction");
        EXPECT_EQ(3.0f, spot->Falloff);
        // Arguments that were not passed take their defaults: the outer angle stays at 60 degrees
        // and the colour at white.
        EXPECT_FLOAT_EQ(1.0471976f, spot->OuterAngle);
        ExpectNear(Vector3(1, 1, 1), spot->Color, "colour");
        // The buffer is a plain byte array, so nothing else would end the lifetime of the object
        // built in it.
        spot->~CSpotLight();
    }
    const CPointLight five(5.0f, Vector3(1, 0, 0));
    EXPECT_EQ(5.0f, five.Radius);
    EXPECT_EQ(1.0f, five.Intensity);
}

TEST_F(SceneComponentsTest, CopiesKeepEveryFieldAndTakeANewId)
{
    // The order is direction, falloff, inner angle, outer angle, range, colour, intensity, shadow
    // caster. Each value differs from its default, so a field left out of the copy shows up.
    CSpotLight spot(Vector3(1, 2, 3), 0.5f, 0.2f, 0.3f, 7.0f, Vector3(0.5f, 0, 2), -1.0f, true);
    const CSpotLight copy(spot);
    // The copy is a separate component with its own id, and it has no owner until it is attached
    // to an entity.
    EXPECT_NE(spot.GetId(), copy.GetId());
    EXPECT_EQ(nullptr, copy.GetOwner());
    ExpectNear(Vector3(1, 2, 3), copy.Direction, "direction");
    EXPECT_EQ(0.5f, copy.Falloff);
    EXPECT_EQ(0.2f, copy.InnerAngle);
    EXPECT_EQ(0.3f, copy.OuterAngle);
    EXPECT_EQ(7.0f, copy.Range);
    ExpectNear(Vector3(0.5f, 0, 2), copy.Color, "colour");
    EXPECT_EQ(-1.0f, copy.Intensity);
    EXPECT_TRUE(copy.ShadowCaster);

    // Changing the colour that was returned must not reach the light, which still holds 0.5 in x.
    Vector3 color = spot.GetColor();
    color.x = 9;
    EXPECT_EQ(9.0f, color.x);
    EXPECT_EQ(0.5f, spot.Color.x);
}

TEST_F(SceneComponentsTest, LightTriggerFunctionsActOnASpotLightThroughReflection)
{
    const Handle<Class> light = ClassNamed("CLight");
    // The sentences are compared as plain text, so a changed placeholder or word in the
    // registration fails here.
    const struct
    {
        const char* name;
        const char* sentence;
    } texts[] = {{"SetColor", "Set {c:light} color to {0:color}"},
                 {"GetColor", "Get {c:light} color"},
                 {"SetIntensity", "Set {c:light} intensity to {0:intensity}"},
                 {"GetIntensity", "Get {c:light} intensity"}};
    for (const auto& text : texts)
    {
        const Handle<MemberFunction> function = light->GetMemberFunction(text.name);
        ASSERT_TRUE(function.IsValid()) << text.name;
        const Handle<TriggerAttr> trigger = function->GetAttribute<TriggerAttr>();
        ASSERT_TRUE(trigger.IsValid());
        EXPECT_EQ("Light", trigger->Category);
        EXPECT_EQ(text.sentence, trigger->Text);
    }

    // The functions are registered on CLight but invoked on a CSpotLight, so a call through the
    // base class must reach the derived object.
    CSpotLight spot;
    Vector3 red(2, 0, -1);
    float intensity = -3.0f;
    // The arguments come first and the object to act on second. Negative values are used on
    // purpose: they must be stored as given, without clamping.
    light->GetMemberFunction("SetColor")->Invoke(Arguments(RefVariant(red)), RefVariant(spot));
    light->GetMemberFunction("SetIntensity")->Invoke(Arguments(RefVariant(intensity)), RefVariant(spot));
    ExpectNear(red, spot.Color, "stored unclamped");
    EXPECT_EQ(-3.0f, spot.Intensity);
    const ValVariant color = light->GetMemberFunction("GetColor")->Invoke(Arguments(), RefVariant(spot));
    ExpectNear(red, color.GetValue<Vector3>(), "read back");
    const ValVariant read = light->GetMemberFunction("GetIntensity")->Invoke(Arguments(), RefVariant(spot));
    EXPECT_EQ(-3.0f, read.GetValue<float>());
    // A function that returns nothing yields an empty variant, unlike the getters above.
    EXPECT_TRUE(light->GetMemberFunction("SetColor")->Invoke(Arguments(RefVariant(red)), RefVariant(spot)).IsEmpty());
}

// A light whose exact class is CLight itself.
struct BareLight : CLight
{
    // Overrides nothing, so the class it reports is the one that CLight reports.
    BareLight() : CLight(Vector3(1, 1, 1), 1.0f) {}
};

TEST_F(SceneComponentsTest, LightKindIsTheExactClassAndCLightItselfHasNone)
{
    const CPointLight point;
    const CEdgeLight edge;
    const CSpotLight spot;
    const CDirectionalLight directional;
    const struct
    {
        const CLight* light;
        // Held as an integer so that the table fixes the numeric values of the enum, which a
        // comparison of enumerators would not do.
        int type;
    } kinds[] = {{&point, 13}, {&edge, 14}, {&spot, 15}, {&directional, 12}};
    for (const auto& kind : kinds)
    {
        // Starts as a kind that is no light, so a correct result can only come from KindOf having
        // written it.
        ZRV_Engine::RenderableType type = ZRV_Engine::rt_SkyBox;
        ASSERT_TRUE(SLighting::KindOf(*kind.light, type));
        EXPECT_EQ(kind.type, static_cast<int>(type));
    }
    const BareLight bare;
    ZRV_Engine::RenderableType untouched = ZRV_Engine::rt_SkyBox;
    // When the class has no kind, the result is false and the output keeps the value it had.
    EXPECT_FALSE(SLighting::KindOf(bare, untouched));
    EXPECT_EQ(ZRV_Engine::rt_SkyBox, untouched);
}

TEST_F(SceneComponentsTest, CameraVectorsAreEditableButNotSaved)
{
    const Handle<Class> type = ClassNamed("CCamera");
    for (const char* name : {"Position", "Forward", "Up", "Right"})
    {
        const Handle<MemberProperty> property = type->GetMemberProperty(name);
        ASSERT_TRUE(property.IsValid());
        const Handle<SerializableAttr> attribute = property->GetAttribute<SerializableAttr>();
        ASSERT_TRUE(attribute.IsValid()) << name;
        // The attribute is present but says no. A property without the attribute would fail the
        // assert above instead.
        EXPECT_FALSE(attribute->IsSerializable());
    }
    CCamera camera;
    // Moves the camera off its default position, so Position is missing from the saved object even
    // when it holds a changed value.
    camera.Advance(3.0f);
    const Object saved = ToObject(RefVariant(camera));
    for (const char* name : {"Position", "Forward", "Up", "Right"})
        EXPECT_TRUE(saved.FindChild(CStrRef(name)) == saved.ChildrenEnd()) << name;
}

// One camera test: the move to apply to a default camera, then the expected result.
struct CameraCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*move)(CCamera&);
    // The four braces that close each row follow this order: position, forward, up, right.
    Vector3 position, forward, up, right;
};

// Uses no Core fixture, since each case works on a camera that belongs to no entity.
class CameraBasisTest : public ::testing::TestWithParam<CameraCase>
{
};

TEST_P(CameraBasisTest, MovesAndTurnsFromTheDefaultBasis)
{
    const CameraCase& c = GetParam();
    CCamera camera;
    c.move(camera);
    ExpectNear(c.position, camera.Position, "position");
    ExpectNear(c.forward, camera.GetForward(), "forward");
    ExpectNear(c.up, camera.GetUp(), "up");
    ExpectNear(c.right, camera.GetRight(), "right");
}

// The default camera looks along -z with +y up and +x right. Positive angles follow the right-hand
// rule: yaw turns about up, pitch about right and roll about forward. Yaw by pi / 2 takes forward
// from (0, 0, -1) to (-1, 0, 0) and right from (1, 0, 0) to (0, 0, -1). The look-at rows also
// record the limits: a target straight above gives a zero up vector, and a target at the camera's
// own position gives zero forward and up.
INSTANTIATE_TEST_SUITE_P(
    Basis, CameraBasisTest,
    ::testing::Values(
        CameraCase{"Default", [](CCamera&) {}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        CameraCase{"Advance", [](CCamera& c) { c.Advance(2); }, {0, 0, -2}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        CameraCase{"Strafe", [](CCamera& c) { c.Strafe(1); }, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        CameraCase{"Ascend", [](CCamera& c) { c.Ascend(3); }, {0, 3, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        CameraCase{"Yaw", [](CCamera& c) { c.Yaw(k_Pi / 2); }, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        CameraCase{"Pitch", [](CCamera& c) { c.Pitch(k_Pi / 2); }, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        CameraCase{"Roll", [](CCamera& c) { c.Roll(k_Pi / 2); }, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
        CameraCase{"LookAtKeepsRight", [](CCamera& c) { c.LookAt({1, 0, 0}); }, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                   {1, 0, 0}},
        CameraCase{"LookAtThenResetBasis",
                   [](CCamera& c) {
                       c.LookAt({1, 0, 0});
                       // LookAt leaves right at (1, 0, 0), which is now parallel to forward.
                       // ResetBasis rebuilds it as forward cross up: (1, 0, 0) x (0, 1, 0) = (0,
                       // 0, 1).
                       c.ResetBasis();
                   },
                   {0, 0, 0},
                   {1, 0, 0},
                   {0, 1, 0},
                   {0, 0, 1}},
        CameraCase{"LookAtStraightUp", [](CCamera& c) { c.LookAt({0, 5, 0}); }, {0, 0, 0}, {0, 1, 0}, {0, 0, 0},
                   {1, 0, 0}},
        CameraCase{"LookAtOwnPosition", [](CCamera& c) { c.LookAt({0, 0, 0}); }, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                   {1, 0, 0}},
        CameraCase{"Orbit",
                   [](CCamera& c) {
                       c.Position = {10, 0, 5};
                       // The offset from the centre is (0, 0, 5). A quarter turn about +y makes it
                       // (5, 0, 0), so the camera ends at (15, 0, 0) and faces the centre along
                       // -x, while the stored right vector stays unchanged.
                       c.Orbit({10, 0, 0}, k_Pi / 2, {0, 1, 0});
                   },
                   {15, 0, 0},
                   {-1, 0, 0},
                   {0, 1, 0},
                   {1, 0, 0}},
        CameraCase{"StrafeIgnoresStoredRight",
                   [](CCamera& c) {
                       c.SetRight({0, 7, 0});
                       // The step goes along (1, 0, 0), which is forward cross up, and not along
                       // the stored right vector, which stays (0, 7, 0).
                       c.Strafe(1);
                   },
                   {1, 0, 0},
                   {0, 0, -1},
                   {0, 1, 0},
                   {0, 7, 0}},
        CameraCase{"LongForwardAdvancesFarther",
                   [](CCamera& c) {
                       c.SetForward({0, 0, -2});
                       // SetForward does not normalise, so the length of the vector scales the
                       // step: 1 x (0, 0, -2) moves the camera two units.
                       c.Advance(1);
                   },
                   {0, 0, -2},
                   {0, 0, -2},
                   {0, 1, 0},
                   {1, 0, 0}}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

TEST_F(SceneComponentsTest, ModelMaterialListKeepsFirstKeysAndOrder)
{
    CModel model;
    EXPECT_TRUE(model.Visible);
    EXPECT_FALSE(model.Deformable);
    EXPECT_FALSE(model.Materializable);
    EXPECT_EQ(-1, model.MaterializerID);
    // The component holds no model yet, so no keys are generated and the list stays empty.
    EXPECT_FALSE(model.GenerateDefaultMaterialKeys());
    EXPECT_TRUE(model.GetMaterials().empty());

    // Red and green differ in x, so the diffuse colour read back below tells which material the
    // key holds.
    const PhongMaterial first(Vector3(1, 0, 0));
    const PhongMaterial second(Vector3(0, 1, 0));
    ASSERT_TRUE(model.AddMaterial(first, "k1"));
    // A key that is taken is refused rather than overwritten; the x of 1 checked below shows that
    // the first material stayed.
    EXPECT_FALSE(model.AddMaterial(second, "k1"));
    const Handle<Material> held = model.GetMaterial("k1");
    ASSERT_TRUE(held.IsValid());
    EXPECT_EQ(1.0f, held.DynamicCast<PhongMaterial>()->GetDiffuse().x);
    // Keys are case-sensitive, and SetMaterial replaces the material of an existing key but does
    // not add a missing one.
    EXPECT_FALSE(model.GetMaterial("K1").IsValid());
    EXPECT_FALSE(model.SetMaterial(held, "missing"));
    EXPECT_EQ(1u, model.GetMaterials().size());

    // An empty handle is accepted as an entry and occupies its key, so it can be removed like the
    // others.
    ASSERT_TRUE(model.AddMaterial(Handle<Material>(), "k2"));
    ASSERT_TRUE(model.AddMaterial(second, "k3"));
    EXPECT_TRUE(model.RemoveMaterial("k2"));
    EXPECT_FALSE(model.RemoveMaterial("k2"));
    ASSERT_EQ(2u, model.GetMaterials().size());
    // Removing the middle entry must leave the rest in the order they were added.
    EXPECT_EQ("k1", model.GetMaterials()[0].Key);
    EXPECT_EQ("k3", model.GetMaterials()[1].Key);

    // A copy shares the materials but owns its list.
    CModel copy(model);
    EXPECT_TRUE(copy.SetMaterial(Handle<Material>(), "k1"));
    EXPECT_FALSE(copy.GetMaterial("k1").IsValid());
    EXPECT_EQ(held.Get(), model.GetMaterial("k1").Get());
}

TEST_F(SceneComponentsTest, ModelNamedByAnUnknownResourceHoldsNoneAndSavesNull)
{
    CModel model;
    // A name that matches no resource leaves the component without a model, and the name is not
    // remembered.
    model.i_SetModelName("no such model");
    EXPECT_FALSE(model.GetModel().IsValid());
    EXPECT_EQ("", model.i_GetModelName());
    // Having no model is saved as null, and null reads back as the same name that i_GetModelName
    // gives here, so the two conversions agree.
    EXPECT_TRUE(model.i_SerializeModel("").IsNull());
    EXPECT_EQ("", model.i_DeserializeModel(Object(ot_Null)));
}

// One clock step: the state before it, then the position and playing flag expected after it.
struct ClockCase
{
    const char* name;
    bool loop;
    float speed;
    float position;
    float expected;
    bool playing;
};

class ClockTest : public ::testing::TestWithParam<ClockCase>
{
};

// Without a clip the stored position is not clamped, so the table shows the rule itself.
TEST_P(ClockTest, OneFrameOverALoopRangeOfZeroToOne)
{
    const ClockCase& c = GetParam();
    CAnimationController controller;
    controller.SetLoopEndPosition(1.0f);
    controller.SetLoopStartPosition(0.0f);
    controller.SetCurrentPosition(c.position);
    controller.Loop = c.loop;
    controller.PlaybackSpeed = c.speed;
    // Each row starts out playing, so a false in the table means that the step itself stopped the
    // clip.
    controller.Playing = true;
    // The step adds speed times 0.2 to the position: from 0.3 at speed 1 the clock reaches 0.5.
    SRendering::AdvanceClock(controller, 0.2f);
    EXPECT_FLOAT_EQ(c.expected, controller.GetCurrentPosition());
    EXPECT_EQ(c.playing, controller.Playing);
}

// From 0.9 the step reaches 1.1, past the end. A looping clock lands on 0.0, not 0.1, so the
// overshoot is dropped; one that plays once keeps 1.1 and stops. Standing still on a bound counts
// as reaching it: with speed 0 a looping clock jumps to the opposite end, and the other kind
// stops.
INSTANTIATE_TEST_SUITE_P(
    Clock, ClockTest,
    ::testing::Values(ClockCase{"LoopForwardWithin", true, 1.0f, 0.3f, 0.5f, true},
                      ClockCase{"LoopForwardOverTheEndLandsOnTheStart", true, 1.0f, 0.9f, 0.0f, true},
                      ClockCase{"LoopBackwardOverTheStartLandsOnTheEnd", true, -1.0f, 0.1f, 1.0f, true},
                      ClockCase{"LoopStillAtTheStartJumpsToTheEnd", true, 0.0f, 0.0f, 1.0f, true},
                      ClockCase{"LoopStillAtTheEndJumpsToTheStart", true, 0.0f, 1.0f, 0.0f, true},
                      ClockCase{"LoopStillInsideStays", true, 0.0f, 0.5f, 0.5f, true},
                      ClockCase{"OnceForwardWithin", false, 1.0f, 0.3f, 0.5f, true},
                      ClockCase{"OnceForwardPastTheEndStops", false, 1.0f, 0.9f, 1.1f, false},
                      ClockCase{"OnceBackwardPastTheStartStops", false, -1.0f, 0.1f, -0.1f, false},
                      ClockCase{"OnceStillAtTheStartStops", false, 0.0f, 0.0f, 0.0f, false},
                      ClockCase{"OnceStillInsideStays", false, 0.0f, 0.5f, 0.5f, true}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(ClockAlternation, SpeedZeroAtTheLoopStartAlternatesEveryFrame)
{
    CAnimationController controller;
    controller.SetLoopEndPosition(1.0f);
    controller.PlaybackSpeed = 0.0f;
    controller.Playing = true;
    // The clock starts at 0, which is the loop start, so the first step jumps to 1. That is the
    // loop end, so the next returns to 0. The positions are assigned rather than summed, which is
    // why they can be compared exactly.
    const float expected[] = {1.0f, 0.0f, 1.0f, 0.0f};
    for (float position : expected)
    {
        SRendering::AdvanceClock(controller, 0.2f);
        EXPECT_EQ(position, controller.GetCurrentPosition());
    }
}

TEST_F(SceneComponentsTest, ControllerWithoutAClipStoresPositionsUnclampedAndRefusesEmptyClips)
{
    CAnimationController controller;
    // The range is set the wrong way round, with the start at 2 and the end at -1, to show that
    // both values are stored as given.
    controller.SetLoopStartPosition(2.0f);
    controller.SetLoopEndPosition(-1.0f);
    controller.SetCurrentPosition(-5.0f);
    // The loop end does not pull the loop start along without a clip.
    EXPECT_EQ(2.0f, controller.GetLoopStartPosition());
    EXPECT_EQ(-1.0f, controller.GetLoopEndPosition());
    EXPECT_EQ(-5.0f, controller.GetCurrentPosition());
    EXPECT_FALSE(controller.AddAnimation(Handle<Animation>()));
    // Set beforehand so that the failed Play can be seen to clear it.
    controller.Playing = true;
    // Refusing an unknown clip is not free of effects: it stops playback and resets the position
    // and both loop bounds to 0, so the values stored above are lost.
    EXPECT_FALSE(controller.Play("walk"));
    EXPECT_FALSE(controller.Playing);
    EXPECT_EQ(0.0f, controller.GetCurrentPosition());
    EXPECT_EQ(0.0f, controller.GetLoopStartPosition());
    EXPECT_EQ(0.0f, controller.GetLoopEndPosition());
}
}
