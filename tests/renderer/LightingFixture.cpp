/*
 * Builds the scenes for the tests that derive from this fixture and reads float targets back.
 * SetUp registers the cube, resets the settings shared by the lights and places the camera; the
 * Add functions then create a renderable, fill it in and hand back a handle or a reference.
 * Handles become typed references through static_cast, so each must be used with the kind of
 * renderable it was made for.
 */
#include "LightingFixture.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/RenderTargetManager.h"

namespace RendererTest
{
using namespace ZRV_Engine;

void LightingFixture::SetUp()
{
    RendererFixture::SetUp();
    ASSERT_EQ(Api().ResourceAPI.RegisterModel(k_Cube, k_Cube), ResourceOk);
    // The static scene settings are shared by every light: start from the defaults.
    RenderDirectionalLight::SetAmbientUp(Vector3(0, 0, 0));
    RenderDirectionalLight::SetAmbientDown(Vector3(0, 0, 0));
    RenderDirectionalLight::SetFogGlobalDensity(0.0f);
    RenderDirectionalLight::SetSSAOKernelSize(16);
    RenderDirectionalLight::SetSSAORadius(1.5f);
    RenderDirectionalLight::SetSSAOPower(3.0f);
    RenderDirectionalLight::SetGodRaySampleCount(100);
    RenderDirectionalLight::SetGodRayColor(Vector3(0, 0, 0));
    LookFrom(Vector3(0, 0, 5), Vector3(0, 0, 0));
}

// Direction x up gives the side axis, and side x direction the up axis: from (0, 0, 5) to the
// origin they are (1, 0, 0) and (0, 1, 0). The eye must differ from the target and `up` must not
// run along the view, or there is no side axis.
void LightingFixture::LookFrom(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    Vector3 direction = target - eye;
    direction.Normalize();
    // The camera takes its axes as given: the up vector must be square to the direction.
    Vector3 side = direction.Cross(up);
    side.Normalize();
    Camera().SetPosition(eye);
    Camera().SetLookAt(direction);
    Camera().SetUp(side.Cross(direction));
}

int LightingFixture::AddCube(const Matrix4& world, const Vector3& diffuse, float roughness)
{
    const int handle = Api().ModelAPI.AddRenderable(rt_Model3D);
    RenderModel3D& model = Model(handle);
    model.SetWorldMatrix(world);
    model.SetModelName(k_Cube);
    for (Material3D* material : model.GetMaterialData())
    {
        material->Diffuse = diffuse;
        material->Roughness = roughness;
        material->Metallic = 0.0f;
        material->Emissive = Vector3(0, 0, 0);
    }
    return handle;
}

RenderModel3D& LightingFixture::Model(int handle)
{
    return *static_cast<RenderModel3D*>(Api().ModelAPI.GetRenderable(rt_Model3D, handle));
}

int LightingFixture::AddFloor()
{
    // The scale is applied first: the unit cube shrinks to y from -0.05 to 0.05, and the shift by
    // -0.05 puts its top at 0. In the other order the shift itself would shrink to -0.005.
    return AddCube(Matrix4::Translate(Vector3(0, -0.05f, 0)) * Matrix4::Scale(Vector3(20, 0.1f, 20)));
}

RenderDirectionalLight& LightingFixture::AddDirectional(const Vector3& direction, float strength)
{
    const int handle = Api().ModelAPI.AddRenderable(rt_DirectionalLight);
    auto& light = *static_cast<RenderDirectionalLight*>(Api().ModelAPI.GetRenderable(rt_DirectionalLight, handle));
    Vector3 d = direction;
    d.Normalize();
    light.SetLightDirection(d);
    light.SetColor(Vector3(1, 1, 1));
    light.SetStrength(strength);
    return light;
}

// `type` both creates and looks up the light, so it must name a kind whose class is
// RenderPointLight or derives from it. The white colour leaves the brightness to `strength`.
RenderPointLight& LightingFixture::AddPoint(RenderableType type, const Vector3& position, float range, float strength)
{
    const int handle = Api().ModelAPI.AddRenderable(type);
    auto& light = *static_cast<RenderPointLight*>(Api().ModelAPI.GetRenderable(type, handle));
    light.SetPosition(position);
    light.SetRadiusRange(range);
    light.SetColor(Vector3(1, 1, 1));
    light.SetStrength(strength);
    return light;
}

// `outer` and `inner` are cosines, not angles, so the narrower inner cone has the larger number:
// 30 degrees is 0.866, 45 degrees 0.7071.
int LightingFixture::AddSpot(const Vector3& position, const Vector3& direction, float range, float outer, float inner,
                             float strength, bool shadow)
{
    const int handle = Api().ModelAPI.AddRenderable(rt_SpotLight);
    RenderSpotLight& light = Spot(handle);
    Vector3 d = direction;
    d.Normalize();
    light.SetLightDirection(d);
    light.SetPosition(position);
    light.SetRadiusRange(range);
    light.SetCosOuterAngle(outer);
    light.SetCosInnerAngle(inner);
    light.SetColor(Vector3(1, 1, 1));
    light.SetStrength(strength);
    light.SetShadowCaster(shadow);
    return handle;
}

RenderSpotLight& LightingFixture::Spot(int handle)
{
    return *static_cast<RenderSpotLight*>(Api().ModelAPI.GetRenderable(rt_SpotLight, handle));
}

FloatImage LightingFixture::TargetFloats(int target)
{
    FloatImage image;
    ZRV_CORE::RenderTextureTarget* record =
        ZRV_CORE::RenderSystem::GetRenderTargetManager()->GetTarget(ZRV_CORE::TextureTargetsEnum(target));
    // A failed read is recorded but does not stop the function, which still has to return an
    // image.
    EXPECT_TRUE(Vireo::D3D11::ReadPixels(record->GetTexture(), image.values));
    D3D11_TEXTURE2D_DESC desc;
    record->GetTexture()->GetDesc(&desc);
    image.width = desc.Width;
    image.height = desc.Height;
    return image;
}

// One value a texel, stored in the x of each texel's four.
FloatImage LightingFixture::SceneDepthValues()
{
    ID3D11ShaderResourceView* view =
        ZRV_CORE::RenderSystem::GetDepthTextureManager()->GetDepthShaderResourceView(ZRV_CORE::SceneDepth);
    ID3D11Resource* resource = nullptr;
    view->GetResource(&resource);
    std::vector<float> depth;
    EXPECT_TRUE(Vireo::D3D11::ReadPixels(resource, depth));
    // GetResource adds a reference to the texture, so it is given back once the pixels are copied
    // out.
    resource->Release();
    FloatImage image;
    // The width is the row stride in At, so k_W must equal the width of the depth texture: texel
    // (1, 1) is depth value 160 + 1 = 161 and goes to index 161 * 4 = 644.
    image.width = k_W;
    image.height = k_H;
    image.values.assign(depth.size() * 4, 0.0f);
    for (size_t i = 0; i < depth.size(); ++i)
        image.values[i * 4] = depth[i];
    return image;
}
}
