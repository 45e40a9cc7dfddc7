/*
 * Loads a small scene, runs frames of Core, renders them and asserts on the picture read back into
 * CPU memory. Tests either check brightness at chosen points or compare two pictures. Draw refills
 * the shared pixels, width and height, so a test has to call LoadScene, then Draw, before it looks
 * at a pixel, and has to copy pixels before the next Draw if it wants a comparison.
 */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "SceneFixture.h"

namespace Vireo::Test
{
namespace
{
struct Pixel
{
    // Bytes are widened to int, so sums (0 to 765) and differences between them neither wrap nor
    // lose their sign.
    int r, g, b;
    int Sum() const { return r + g + b; }
};
}

// Frames of a small scene file drawn through Core's frame and the renderer, read back.
class FrameTest : public FeederTest
{
protected:
    void LoadScene(const char* name)
    {
        // The scene is written under the fixture's root first, because Core then loads it by its
        // path below resources/.
        root->Write(std::string("scenes/") + name, ReadSource(name));
        ASSERT_TRUE(Core::LoadScene((std::string("resources/scenes/") + name).c_str()));
        Frame();
    }
    static std::string ReadSource(const char* name)
    {
        // Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty string
        // here, not an error.
        std::ifstream in(std::string(VIREO_SCENE_FILES) + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One frame of Core, drawn and presented.
    void Draw()
    {
        Frame();
        Api().Render();
        Api().PresentScene();
        // ASSERT_TRUE can only be used in a function returning void, so the picture is handed over
        // through the members.
        ASSERT_TRUE(Rendering::ReadBackBuffer(pixels, width, height));
    }
    Pixel At(unsigned x, unsigned y) const
    {
        // Four bytes per pixel, rows stored one after another: with width 640, pixel (1, 1) starts
        // at byte (640 + 1) * 4 = 2564. x and y must lie inside the picture, as no range is
        // checked here.
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels whose channel sum moved by more than the renderer's frame-to-frame noise.
    unsigned Changed(const std::vector<std::uint8_t>& other) const
    {
        unsigned count = 0;
        // Stops at the end of the shorter buffer, so only the part both share is compared, and an
        // empty one gives 0.
        for (std::size_t i = 0; i + 3 < pixels.size() && i + 3 < other.size(); i += 4)
        {
            const int a = pixels[i] + pixels[i + 1] + pixels[i + 2];
            const int b = other[i] + other[i + 1] + other[i + 2];
            // A grey going from 100 to 108 moves the sum by exactly 24 and isn't counted; 109
            // gives 27 and is. A change of hue that keeps the sum goes unnoticed.
            count += std::abs(a - b) > 24 ? 1 : 0;
        }
        return count;
    }
    // Pixels covered in one frame and not in the other (anything not black counts):
    // the outline, whatever the shading does.
    unsigned OutlineChanged(const std::vector<std::uint8_t>& other) const
    {
        unsigned count = 0;
        for (std::size_t i = 0; i + 3 < pixels.size() && i + 3 < other.size(); i += 4)
        {
            const bool a = pixels[i] + pixels[i + 1] + pixels[i + 2] > 0;
            const bool b = other[i] + other[i + 1] + other[i + 2] > 0;
            count += a != b ? 1 : 0;
        }
        return count;
    }
    Pixel Centre() const { return At(width / 2, height / 2); }
    Handle<Entity> Named(const char* name) const
    {
        return Core::GetSpace("Gameplay")->GetEntity(std::string(name));
    }

    std::vector<std::uint8_t> pixels;
    unsigned width = 0, height = 0;
};

TEST_F(FrameTest, CameraSunAndCubeGiveALitCubeAtTheCentreOnBlack)
{
    LoadScene("LitCube.scene");
    Draw();
    EXPECT_GT(Centre().Sum(), 150);
    EXPECT_EQ(0, At(1, 1).Sum());
}

TEST_F(FrameTest, TurningTheCameraEntityMovesTheCubeOffCentre)
{
    LoadScene("LitCube.scene");
    // A sixth of a turn about y.
    TransformOf(Named("Camera"))->SetRotation(Quaternion(0.9659258f, 0, 0.2588190f, 0));
    // The quaternion has w first and holds the cosine and sine of half the angle, here 15 degrees,
    // so the camera turns by 30 degrees.
    Draw();
    EXPECT_EQ(0, Centre().Sum());
}

TEST_F(FrameTest, ARedSunMakesTheCubeRedAndIntensityZeroDark)
{
    LoadScene("LitCube.scene");
    Handle<CDirectionalLight> sun = Named("Sun")->GetComponent<CDirectionalLight>();
    sun->SetColor(Vector3(1, 0, 0));
    Draw();
    const Pixel red = Centre();
    EXPECT_GT(red.r, 100);
    EXPECT_LT(red.g, red.r / 4);
    EXPECT_LT(red.b, red.r / 4);
    sun->SetIntensity(0.0f);
    Draw();
    EXPECT_LT(Centre().Sum(), 30);
}

TEST_F(FrameTest, APointLightBesideASphereLightsItsNearSideMore)
{
    LoadScene("LitCube.scene");
    Named("Sun")->GetComponent<CDirectionalLight>()->SetIntensity(0.0f);
    Named("Cube")->GetComponent<CModel>()->i_SetModelName("default_sphere");
    Handle<Entity> lamp = MakeEntity(Core::GetSpace("Gameplay"), "lamp");
    Add<CPointLight>(lamp, 4.0f);
    // The lamp on either side of the sphere: the side of the picture nearer to it is the brighter one.
    TransformOf(lamp)->SetPosition(Vector3(-2, 0, -1));
    Frame();
    Draw();
    // Inside the outline of the sphere, either side of its centre.
    const unsigned left = width / 2 - width / 16, right = width / 2 + width / 16;
    const int firstLeft = At(left, height / 2).Sum(), firstRight = At(right, height / 2).Sum();
    TransformOf(lamp)->SetPosition(Vector3(2, 0, -1));
    Draw();
    const int secondLeft = At(left, height / 2).Sum(), secondRight = At(right, height / 2).Sum();
    EXPECT_GT(std::abs(firstLeft - firstRight), 30);
    // Which side wins has to flip when the lamp crosses over: 200/100 must become something like
    // 100/200. This doesn't depend on which screen side positive x falls on, and the two
    // difference checks rule out near ties.
    EXPECT_EQ(firstLeft > firstRight, secondRight > secondLeft);
    EXPECT_GT(std::abs(secondLeft - secondRight), 30);
}

TEST_F(FrameTest, ASpotLightLightsADiscOfTheFloorAndNothingOutsideItsCone)
{
    LoadScene("LitCube.scene");
    Named("Sun")->GetComponent<CDirectionalLight>()->SetIntensity(0.0f);
    Handle<CTransform> floor = TransformOf(Named("Cube"));
    floor->SetScale(Vector3(20, 0.1f, 20));
    floor->SetPosition(Vector3(0, -1, 5));
    TransformOf(Named("Camera"))->SetPosition(Vector3(0, 4, -5));
    // Looking down a little, at the floor.
    TransformOf(Named("Camera"))->SetRotation(Quaternion(0.9659258f, 0.2588190f, 0, 0));
    // The view is tilted down 30 degrees from height 4 to the floor at -1: a drop of 5 is reached
    // 5 / tan 30 = 8.66 ahead, so z is about -5 + 8.66 = 3.66.
    Handle<Entity> spot = MakeEntity(Core::GetSpace("Gameplay"), "spot");
    // Above the point the middle of the picture sees (z about 3.6).
    TransformOf(spot)->SetPosition(Vector3(0, 3, 3.6f));
    Add<CSpotLight>(spot, Vector3(0, -1, 0), 1.0f, 0.5f, 0.6f, 10.0f);
    Frame();
    Draw();
    unsigned lit = 0, dark = 0;
    for (unsigned x = 0; x < width; ++x)
        (At(x, height / 2).Sum() > 60 ? lit : dark)++;
    EXPECT_GT(lit, 0u);
    // The middle row must hold both kinds of pixel, with more than a quarter of it dark.
    EXPECT_GT(dark, width / 4);
    EXPECT_LT(At(1, height / 2).Sum(), 10);
}

TEST_F(FrameTest, ADeformerChangesADeformableModelAndNotAnUndeformableOne)
{
    LoadScene("LitCube.scene");
    Draw();
    Draw();
    const std::vector<std::uint8_t> before = pixels;
    Handle<Entity> deformer = MakeEntity(Core::GetSpace("Gameplay"), "deformer");
    TransformOf(deformer)->SetPosition(Vector3(0.5f, 0.5f, -0.5f));
    Add<CModelDeformer>(deformer, Vector3(0, 0, 0), 2.0f);
    Frame();
    Draw();
    Draw();
    EXPECT_EQ(0u, Changed(before));
    // Only this flag changes between the two comparisons, so the difference that follows comes
    // from the deformer already in place.
    Named("Cube")->GetComponent<CModel>()->Deformable = true;
    Draw();
    EXPECT_GT(Changed(before), 4u);
}

TEST_F(FrameTest, TheSkinnedTwoBoneModelChangesAsItsClipPlaysAndStopsWhilePaused)
{
    // The file has to exist before the loads below, which take the model, clip and skeleton from
    // it by name.
    root->Write("models/chain.zrv", Bytes(AG::WriteSkinnedModel, AG::TwoBoneChainModel()));
    LoadScene("LitCube.scene");
    const Handle<Model> chain = Resources::Load<Model>("chain.zrv", "chain_model", false, UniqueId::Generate());
    const Handle<Animation> clip = Resources::Load<Animation>("chain.zrv", "chain", false, UniqueId::Generate());
    const Handle<Skeleton> bones = Resources::Load<Skeleton>("chain.zrv", "bones", false, UniqueId::Generate());
    ASSERT_TRUE(chain.IsValid() && clip.IsValid() && bones.IsValid());
    Handle<Entity> walker = MakeEntity(Core::GetSpace("Gameplay"), "walker");
    Add<CModel>(walker, chain);
    Handle<CAnimationController> controller = Add<CAnimationController>(walker);
    controller->AddAnimation(clip);
    controller->SetSkeleton(bones);
    controller->Play("chain");
    Frame();
    // A fixed step makes the clip's advance per frame independent of how fast the test runs.
    Frametime::SetManualDeltaTime(0.5);
    Draw();
    const std::vector<std::uint8_t> first = pixels;
    Draw();
    EXPECT_GT(OutlineChanged(first), 4u);
    // The first paused frame still shows the last advance.
    Core::PauseScene(1000.0f);
    Draw();
    // The reference is taken after the first paused Draw, since comparing with an earlier picture
    // would count that last advance as movement.
    const std::vector<std::uint8_t> paused = pixels;
    Draw();
    Draw();
    EXPECT_EQ(0u, OutlineChanged(paused));
    Core::ResumeScene();
}
}
