#include "ZRV_Engine/ModelView.h"

// Stand-in bodies until the model classes exist: only empty views can be made.
namespace ZRV_Engine
{
ModelView::ModelView(void* model) : m_Model(static_cast<ZRV_CORE::Model*>(model)), m_Error(model ? ResourceOk : ResourceError)
{
}

std::string ModelView::GetModelName() const { return {}; }
unsigned ModelView::GetVertexCount() const { return 0; }
unsigned ModelView::GetIndexCount() const { return 0; }
unsigned ModelView::GetMaterialCount() const { return 0; }
void ModelView::GetModelMaterials(std::vector<Material3D>& outMaterials) const { outMaterials.clear(); }
const void* ModelView::GetRawVertexData() const { return nullptr; }
AABB ModelView::GetModelAABB() const { return AABB(); }
}
