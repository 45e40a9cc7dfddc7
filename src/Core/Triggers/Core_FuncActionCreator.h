#pragma once
#include "Core/Core_Handle.h"

namespace Vireo
{
class NamedField;
class TriggerAction;

// Makes function actions bound to one reflected function carrying a TriggerAttr.
class FuncActionCreator
{
public:
    FuncActionCreator() = default;
    explicit FuncActionCreator(const Handle<NamedField>& boundFunction) : BoundFunction(boundFunction) {}
    virtual ~FuncActionCreator() = default;

    // A new, initialised action in engine memory bound to BoundFunction; the
    // caller owns it. Throws the bad-allocation error when memory runs out.
    virtual TriggerAction* CreateAction() const;

    Handle<NamedField> BoundFunction;
};
} // namespace Vireo
