/*
 * Answers questions about a model through a borrowed pointer, which it never frees, so a view must
 * not outlive its model. Without a model the answers are empty, zero or null.
 */
#include "ZRV_Engine/ModelView.h"

#include "ZRV_Engine/Model.h"

namespace ZRV_Engine
{
// The argument must have been a ZRV_CORE::Model pointer when it became void, because the cast back
// cannot check or adjust it.
ModelView::ModelView(void* model)
    : m_Model(static_cast<ZRV_CORE::Model*>(model)), m_Error(model ? ResourceOk : ResourceError)
{
}

std::string ModelView::GetModelName() const
{
    return m_Model ? m_Model->GetModelName() : std::string();
}

unsigned ModelView::GetVertexCount() const
{
    return m_Model ? m_Model->GetVertexCount() : 0;
}

unsigned ModelView::GetIndexCount() const
{
    return m_Model ? m_Model->GetIndexCount() : 0;
}

unsigned ModelView::GetMaterialCount() const
{
    return m_Model ? m_Model->GetMaterialCount() : 0;
}

void ModelView::GetModelMaterials(std::vector<Material3D>& outMaterials) const
{
    if (m_Model)
        m_Model->CopyMaterialData(outMaterials);
    else
        outMaterials.clear();
}

const void* ModelView::GetRawVertexData() const
{
    return m_Model && m_Model->GetMesh() ? m_Model->GetMesh()->GetStaticVertexData() : nullptr;
}

AABB ModelView::GetModelAABB() const
{
    return m_Model ? m_Model->GetModelAABB() : AABB();
}
}
