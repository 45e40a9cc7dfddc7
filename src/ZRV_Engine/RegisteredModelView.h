#pragma once

#include "ZRV_Engine/ModelView.h"

namespace ZRV_CORE
{
// The view of the model registered under `name`; error -1 for a null or
// unknown name or before the renderer starts.
ZRV_Engine::ModelView RegisteredModelView(const char* name);
}
