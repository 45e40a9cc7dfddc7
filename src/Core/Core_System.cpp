/*
 * Registers the abstract system base for reflection, without a constructor, exposing Enabled as a
 * property, and supplies the default type query that derived systems can override.
 */
#include "Core/Core_System.h"

#include "Core/Core_Registration.h"

using Vireo::System;

VIREO_REGISTER_TYPE(Vireo::System, "System")
{
    SetSize();
    // Reached through System's offset inside whatever class derives from it.
    AddProperty(
        "Enabled", [](const System& system) { return system.Enabled; },
        [](System& system, const bool& enabled) { system.Enabled = enabled; });
    AddFieldAttribute<Vireo::SerializableAttr>("Enabled", false);
}

namespace Vireo
{
System::~System() = default;

Handle<Class> System::GetType() const
{
    return GetStaticType<System>();
}
}
