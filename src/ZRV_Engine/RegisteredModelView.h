#pragma once

#include "ZRV_Engine/Material3DList.h"
#include "ZRV_Engine/ModelView.h"

namespace ZRV_CORE
{
// The view of the model registered under `name`; error -1 for a null or
// unknown name or before the renderer starts.
ZRV_Engine::ModelView RegisteredModelView(const char* name);
// Copies the materials of the model registered under `name` into the list;
// false (the list untouched) for a name with no model.
bool CopyRegisteredMaterials(const char* name, ZRV_Engine::Material3DList& outMaterials,
                             ZRV_Engine::AABB* outModelBox = nullptr);
}
