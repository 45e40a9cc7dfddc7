/*
 * Exposes a loaded model to reflection and answers questions about it from the renderer's view.
 * Polygons and their count are read from the view on request, while material keys and bounds are
 * copies, so i_RefreshFromView has to run again whenever the view is replaced.
 */
#include "Core/Resources/Core_Model.h"

#include "Core/Core_Registration.h"
#include "ZRV_Engine/Material3D.h"

using Vireo::Model;

VIREO_REGISTER_TYPE(Vireo::Model, "Model")
{
    SetSize();
    AddBase<Vireo::Resource>();
    AddReadOnlyProperty("PolyCount", &Model::GetPolyCount);
    AddReadOnlyProperty("AABB", &Model::GetAABB);
    // Read-only: inserting and erasing leave the keys as the model file gave them.
    using Position = std::vector<std::string>::const_iterator;
    AddCollection<const std::string>(
        "MaterialKeys", [](Model& model) { return model.GetMaterialKeys().cbegin(); },
        [](Model& model) { return model.GetMaterialKeys().cend(); },
        [](Model&, Position position, const std::string&) { return position; },
        [](Model&, Position position) { return position; });
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Model, "Handle<Model>")

namespace Vireo
{
Model::Model(const ZRV_Engine::ModelView& view) : Resource(ResourceType::Model), View(view)
{
    i_RefreshFromView();
}

const ModelPoly* Model::GetPolys() const
{
    // Treats three consecutive vertices as one ModelPoly, so the layout of that type has to match
    // the raw vertex data.
    return static_cast<const ModelPoly*>(View.GetRawVertexData());
}

unsigned Model::GetPolyCount() const
{
    // Three vertices make a polygon: 36 give 12, and a remainder is dropped, so 37 also give 12.
    return View.GetVertexCount() / 3;
}

void Model::i_RefreshFromView()
{
    i_MaterialKeys.clear();
    std::vector<ZRV_Engine::Material3D> materials;
    View.GetModelMaterials(materials);
    i_MaterialKeys.reserve(materials.size());
    for (const ZRV_Engine::Material3D& material : materials)
        i_MaterialKeys.push_back(material.Name);
    i_AABB = View.GetModelAABB();
}

bool Model::Save(const char*) const
{
    // Models are not written back, so saving reports failure for any path.
    return false;
}

Handle<Class> Model::GetType() const
{
    return KindOf<Model>();
}
}
