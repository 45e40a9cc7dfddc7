/*
 * Routes a renderable type to the store that holds its objects. One table of type and member pairs
 * is expanded four times: into the switches that add, remove and look up, and into the plain run
 * of clears in Destroy, so the four stay in step. A handle has meaning only together with the type
 * it was added under, since the type picks the store.
 */
#include "ZRV_Engine/RenderObjectData.h"

namespace ZRV_CORE
{
using namespace ZRV_Engine;

// X is applied to each pair of enum value and member. A new type needs one row here and a member
// in the header; listing a type twice does not compile, as it repeats a case label.
#define ZRV_OBJECT_STORES(X)                                                                                          \
    X(rt_ModelBillboard, m_Billboard)                                                                                 \
    X(rt_ModelTexture, m_Texture)                                                                                     \
    X(rt_ModelChromaticTexture, m_ChromaticTexture)                                                                   \
    X(rt_ModelDisplacementTexture, m_DisplacementTexture)                                                             \
    X(rt_Model3D, m_Model3D)                                                                                          \
    X(rt_ModelShard, m_ModelShard)                                                                                    \
    X(rt_AnimationModel, m_AnimationModel)                                                                            \
    X(rt_ModelMaterializer, m_Materializer)                                                                           \
    X(rt_DirectionalLight, m_DirLight)                                                                                \
    X(rt_PointLight, m_PointLight)                                                                                    \
    X(rt_PointEdgeLight, m_PointEdgeLight)                                                                            \
    X(rt_SpotLight, m_SpotLight)                                                                                      \
    X(rt_Emitter, m_Emitter)

// The type is handed on to the store as well: point and point edge lights are the same class, so
// the class alone does not tell them apart.
int RenderObjectData::AddRenderable(RenderableType type)
{
    switch (type)
    {
#define ZRV_ADD(value, store)                                                                                         \
    case value:                                                                                                       \
        return store.Add(type);
        ZRV_OBJECT_STORES(ZRV_ADD)
#undef ZRV_ADD
    default:
        return -1;
    }
}

// A type outside the table is ignored.
void RenderObjectData::RemoveRenderable(RenderableType type, int handle)
{
    switch (type)
    {
#define ZRV_REMOVE(value, store)                                                                                      \
    case value:                                                                                                       \
        store.Remove(handle);                                                                                         \
        return;
        ZRV_OBJECT_STORES(ZRV_REMOVE)
#undef ZRV_REMOVE
    default:
        return;
    }
}

// The object comes back as its base class; nullptr for a type outside the table.
Renderable* RenderObjectData::GetRenderable(RenderableType type, int handle)
{
    switch (type)
    {
#define ZRV_GET(value, store)                                                                                         \
    case value:                                                                                                       \
        return store.Get(handle);
        ZRV_OBJECT_STORES(ZRV_GET)
#undef ZRV_GET
    default:
        return nullptr;
    }
}

void RenderObjectData::Destroy()
{
// Only the store is used here, so the order of the rows is the order of clearing.
#define ZRV_CLEAR(value, store) store.Clear();
    ZRV_OBJECT_STORES(ZRV_CLEAR)
#undef ZRV_CLEAR
}
}
