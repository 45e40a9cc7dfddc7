/*
 * Makes heap copies of materials and deletes them again. Assign clears the list first, so its
 * source must not be the list's own vector.
 */
#include "ZRV_Engine/Material3DList.h"

namespace ZRV_Engine
{
void Material3DList::Assign(const std::vector<Material3D*>& source)
{
    Clear();
    m_Items.reserve(source.size());
    // Entries are dereferenced, so none may be null.
    for (const Material3D* material : source)
        m_Items.push_back(new Material3D(*material));
}

void Material3DList::Assign(const std::vector<Material3D>& source)
{
    Clear();
    m_Items.reserve(source.size());
    for (const Material3D& material : source)
        m_Items.push_back(new Material3D(material));
}

void Material3DList::Clear()
{
    for (Material3D* material : m_Items)
        delete material;
    m_Items.clear();
}
}
