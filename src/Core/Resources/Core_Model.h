#pragma once

#include <string>
#include <vector>

#include "Core/Resources/Core_Resource.h"
#include "ZRV_Engine/ModelView.h"
#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One triangle of a model: three consecutive 56-byte static vertices of the
// renderer's vertex array, position first.
struct ModelPoly
{
    struct Vertex
    {
        ZRV_Math::Vector3 Position;
        float Rest[11];
    };
    Vertex Vertices[3];
};
static_assert(sizeof(ModelPoly::Vertex) == 56);

// A model file the renderer has read: its view of the renderer's model, and the
// material keys and box taken from it. The geometry stays in the renderer.
class Model : public Resource
{
public:
    static constexpr ResourceType k_ResourceKind = ResourceType::Model;

    explicit Model(const ZRV_Engine::ModelView& view);

    // The renderer's vertices read as triangles, in place; nothing is copied.
    const ModelPoly* GetPolys() const;
    // Whole triangles: the vertex count divided by 3, rounded down.
    unsigned GetPolyCount() const;
    const ZRV_Math::AABB& GetAABB() const { return i_AABB; }
    const std::vector<std::string>& GetMaterialKeys() const { return i_MaterialKeys; }

    bool Save(const char* path) const override;
    Handle<Class> GetType() const override;

    // Re-reads the keys and the box from View.
    void i_RefreshFromView();

    // Valid while the renderer holds the model under the resource's file.
    ZRV_Engine::ModelView View;

private:
    std::vector<std::string> i_MaterialKeys;
    ZRV_Math::AABB i_AABB;
};
}
