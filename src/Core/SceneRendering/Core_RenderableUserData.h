#pragma once

#include "Core/Core_IAllocator.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// A feeder hangs a copy of its entity's id on every renderable it makes, as
// user data; the same feeder frees it before the renderable goes. R is any
// renderer object with GetUserData/SetUserData (renderables, emitters).
template <typename R>
void FreeRenderableUserData(R* renderable)
{
    if (renderable == nullptr || renderable->GetUserData() == nullptr)
        return;
    New::Destroy(static_cast<UniqueId*>(renderable->GetUserData()));
    renderable->SetUserData(nullptr);
}
}
