#pragma once
// Everything a registration body uses.
#include "Core/Core_DefineType.h"
#include "Core/Core_FileAttr.h"
#include "Core/Core_HandleAttr.h"
#include "Core/Core_MemberCollectionSerializerAttr.h"
#include "Core/Core_MemberPropertySerializerAttr.h"
#include "Core/Core_RenderUpdateAttr.h"
#include "Core/Core_TriggerAttr.h"
#include "Core/Core_TriggerEventAttr.h"
#include "Core/Core_TypeSerializerAttr.h"
#include "Core/Core_UpdateWhilePausedAttr.h"
#include "Reflection/HideInEditorAttr.h"
#include "Reflection/SerializableAttr.h"

// Registers Handle<POINTEE> under NAME ("Handle<Entity>"): size, default and
// copy constructors, destructor, and the attribute that dereferences it.
#define VIREO_REGISTER_HANDLE_TYPE(POINTEE, NAME)                                                                      \
    VIREO_REGISTER_TYPE(Vireo::Handle<POINTEE>, NAME)                                                                  \
    {                                                                                                                  \
        AddValueLifetime();                                                                                            \
        AddAttribute<Vireo::HandleAttrTemplated<POINTEE>>(Vireo::KindOf<POINTEE>());                                   \
    }
