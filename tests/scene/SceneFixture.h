/*
 * Builds a small resource tree on disk, starts the renderer, the resources and Core on top of it,
 * and hands each test an empty space to fill with entities. A test adds components through the
 * helpers, calls Frame so that the feeders pass their state to the renderer, and then reads the
 * result back through Renderables. The order of start and stop matters: the renderer comes up
 * first and goes down last, and the resource providers are members of the fixture, so they are
 * unhooked before it dies.
 */
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Animation.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Skeleton.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Core/SceneRendering/Core_CDirectionalLight.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CModelDeformer.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/SceneRendering/Core_CSpotLight.h"
#include "Core/SceneRendering/Core_SCamera.h"
#include "Core/SceneRendering/Core_SLighting.h"
#include "Core/SceneRendering/Core_SRendering.h"
#include "ZRV_Math/Rotation.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"
#include "Rendering/Rendering.h"
#include "ResourceRoot.h"
#include "TestFixtures.h"
#include "Util/Frametime.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderAnimationModel.h"
#include "ZRV_Engine/RenderDirectionalLight.h"
#include "ZRV_Engine/RenderModel3D.h"
#include "ZRV_Engine/RenderPointLight.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderSpotLight.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZrvFormat.h"

namespace Vireo::Test
{
namespace AG = AssetGenerator;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

inline namespace SceneFixtureHelpers
{
// Helpers and the fixture of the feeder and frame suites.
// A static triangle model with one material record per key.
inline std::string ModelFile(const std::vector<const char*>& keys)
{
    AG::StaticModel model;
    for (unsigned i = 0; i < 3; ++i)
    {
        AG::StaticVertex vertex;
        vertex.position = {static_cast<float>(i), static_cast<float>(i % 2), 0};
        model.vertices.push_back(vertex);
        model.indices.push_back(i);
    }
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        model.materials.push_back(AG::DefaultMaterial(keys[k]));
        // The first subset takes all three indices and the others none, so every key gets a
        // material and a subset while just one subset holds the triangle.
        model.subsets.push_back({static_cast<int32_t>(k), 0, k == 0 ? 3u : 0u});
    }
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteStaticModel(model, bytes, error)) << error;
    return bytes;
}

// Runs one of the asset writers and returns what it wrote. A failed write marks the test as failed
// but does not stop it, and the caller still gets whatever bytes there are.
template <class T, class W>
std::string Bytes(W write, const T& value)
{
    std::string bytes, error;
    EXPECT_TRUE(write(value, bytes, error)) << error;
    return bytes;
}

inline void ExpectNear(const Vector3& expected, const Vector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

inline int DebugMode()
{
    return ZRV_CORE::RenderSystem::GetProcessManager()->GetConfig().DebugRenderMode;
}

inline ZRV_Engine::RenderAPI& Api()
{
    return *Rendering::GetRenderAPI();
}

// The renderables of one type, in store order (handles 0.. up to the first free run).
template <class R>
std::vector<R*> Renderables(ZRV_Engine::RenderableType type)
{
    std::vector<R*> found;
    // Empty handles are passed over rather than ending the scan, since a removed renderable can
    // leave a gap below a live one. A renderable at handle 64 or above would not be found. R must
    // be the class that belongs to the type, as the cast is not checked.
    for (int handle = 0; handle < 64; ++handle)
    {
        if (auto* renderable = Api().ModelAPI.GetRenderable(type, handle))
            found.push_back(static_cast<R*>(renderable));
    }
    return found;
}
}

class FeederTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Rendering::Initialize(64, 48, false, false, 1.0f, 100.0f, nullptr));
        // The tree is filled before Resources::Initialize gets its path, and the renderer is
        // already up because the graphics provider is given its API.
        root.emplace("feeders");
        for (const char* folder : {"models/default", "textures/default", "materials/default"})
            root->LinkFromBuild(folder);
        root->Write("models/three.zrv", ModelFile({"a", "b", "c"}));
        root->Write("animations/chain.zrv", Bytes(AG::WriteAnimation, AG::TwoBoneChainAnimation()));
        root->Write("skeletons/chain.zrv", Bytes(AG::WriteSkeleton, AG::TwoBoneChainSkeleton()));
        root->Write("textures/wall.dds", std::string());
        Resources::Initialize(ResourceRoot::Root());
        graphics.Initialize(&Api());
        core.Initialize();
        Reflection::Initialize();
        Core::Initialize();
        // With a delta time of zero, the number of frames a test runs does not move time on.
        Frametime::SetManualDeltaTime(0.0);
        space = Core::AddSpace("Gameplay", UniqueId::Generate());
    }
    void TearDown() override
    {
        space = Handle<Space>();
        Core::Uninitialize();
        Resources::Uninitialize();
        // The providers are members and a new fixture is built for each test, so every slot is
        // cleared before they are destroyed.
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        Frametime::UseRealTime();
        root.reset();
        Rendering::Uninitialize();
    }

    // One frame of Core; render feeders run, nothing is drawn.
    static void Frame()
    {
        Frametime::Measure();
        Core::Update();
    }

    Handle<Entity> MakeEntity(const Handle<Space>& in, const std::string& name, const UniqueId& id = UniqueId::Generate())
    {
        Handle<Entity> entity = in->AddEntity(name, id);
        entity->AddComponent<CTransform>();
        return entity;
    }
    // Saves the scene, clears the world, loads the saved form and runs a frame;
    // the reloaded "Gameplay" space.
    static Handle<Space> SaveAndReload()
    {
        Object scene;
        EXPECT_TRUE(Core::SaveScene(scene));
        // This function is static and cannot renew the member space, so a caller must go on with
        // the returned handle and look its entities up again.
        Core::ClearSpaces();
        Frame();
        EXPECT_TRUE(Core::LoadScene(scene));
        Frame();
        return Core::GetSpace("Gameplay");
    }
    template <class T, class... Args>
    static Handle<T> Add(const Handle<Entity>& entity, Args&&... args)
    {
        return entity->AddComponent<T>(std::forward<Args>(args)...);
    }
    static Handle<CTransform> TransformOf(const Handle<Entity>& entity) { return entity->GetComponent<CTransform>(); }

    // Optional so that SetUp can create it and TearDown can remove it at a chosen point, after the
    // resources are shut down and before the renderer is.
    std::optional<ResourceRoot> root;
    GraphicsResourceProvider graphics;
    CoreResourceProvider core;
    Handle<Space> space;
};
}
