/*
 * Registers Variable with Name as its one property and supplies its reflected type.
 */
#include "Core/Triggers/Core_Variable.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::Variable, "Variable")
{
    AddValueLifetime();
    AddProperty("Name", &Vireo::Variable::Name);
}

namespace Vireo
{
Handle<Class> Variable::GetType() const { return KindOf<Variable>(); }
} // namespace Vireo
